// Stored-settings writes: SettingsStore::SetInt against the same upsert done with
// raw SQLite (prepared, autocommit, WAL + synchronous=NORMAL, same table, same
// file system), in one run.
//
// Figure to hold: store/raw >= 0.8 in sets per second. Each set is a commit, so
// the store's own work (binding, resetting, type tag) must stay small beside it.

#include "platform/store/SettingsStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr double figureToHold = 0.8;
constexpr const char* storeName = "StoreSetInt";
constexpr const char* rawName = "RawSqliteUpsert";

class BenchFolder {
public:
    BenchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "store-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path = pattern;
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    std::filesystem::path path;
};

// A settings screen's worth of keys, updated in turn, so both sides do upserts
// that replace rows rather than grow the table.
std::vector<std::string> Keys()
{
    std::vector<std::string> keys;
    for (int i = 0; i < 64; ++i)
        keys.push_back("options.setting" + std::to_string(i));
    return keys;
}

void StoreSetInt(benchmark::State& state)
{
    BenchFolder folder;
    std::unique_ptr<SettingsStore> store = SettingsStore::OpenFile(folder.path / "settings.db");
    if (!store) {
        state.SkipWithError("cannot open the store");
        return;
    }
    const std::vector<std::string> keys = Keys();
    int value = 0;
    for (auto _ : state) {
        store->SetInt(keys[static_cast<std::size_t>(value) % keys.size()], value);
        ++value;
    }
    state.SetItemsProcessed(state.iterations());
}

void RawSqliteUpsert(benchmark::State& state)
{
    BenchFolder folder;
    sqlite3* handle = nullptr;
    sqlite3_open_v2((folder.path / "raw.db").c_str(), &handle,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    SqliteConnection connection(handle);
    const char* setup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                        "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_exec(handle, setup, nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_prepare_v3(handle,
                              "INSERT INTO settings(key, kind, value) VALUES(?1, 1, ?2) "
                              "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                              -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr)
            != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(handle));
        return;
    }
    SqliteStatement upsert(prepared);
    const std::vector<std::string> keys = Keys();
    int value = 0;
    for (auto _ : state) {
        const std::string& key = keys[static_cast<std::size_t>(value) % keys.size()];
        sqlite3_bind_text(upsert.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert.get(), 2, value);
        if (sqlite3_step(upsert.get()) != SQLITE_DONE) {
            state.SkipWithError(sqlite3_errmsg(handle));
            break;
        }
        sqlite3_reset(upsert.get());
        ++value;
    }
    state.SetItemsProcessed(state.iterations());
}

// Commits are I/O, so both are timed by the wall clock.
BENCHMARK(StoreSetInt)->UseRealTime()->MinTime(1.0);
BENCHMARK(RawSqliteUpsert)->UseRealTime()->MinTime(1.0);

// Prints the usual table, then the ratio of the two rates from this same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto rate = run.counters.find("items_per_second");
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && rate != run.counters.end())
                rates[run.run_name.function_name].push_back(rate->second.value);
        }
    }

    void PrintRatio()
    {
        if (rates[storeName].empty() || rates[rawName].empty())
            return;
        const double ratio = Median(rates[storeName]) / Median(rates[rawName]);
        std::printf("store/raw sets per second: %.3f (figure to hold: >= %.2f) %s\n", ratio, figureToHold,
                    ratio >= figureToHold ? "holds" : "BELOW FIGURE");
    }

private:
    static double Median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

    std::map<std::string, std::vector<double>> rates;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
    benchmark::Shutdown();
    return 0;
}
