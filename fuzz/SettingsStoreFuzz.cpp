// The settings store opened on a file of arbitrary bytes, as the game opens the one it finds on
// disk. It must open it, or report it and move it aside whole (then start a fresh store), or
// report that it cannot be used; never crash. An open store is then read and written.
#include "platform/store/SettingsStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path folder;

std::vector<char> ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Exercise(SettingsStore& store)
{
    store.GetInt("volume", 3);
    store.GetFloat("volume", 0.5f);
    store.GetString("name", "none");
    store.HasKey("money");
    store.SetInt("money", 42);
    store.SetString("name", "driver");
    store.DeleteKey("volume");
}

// Whatever was moved aside holds the file exactly as it was: nothing of a player's file is lost.
void ExpectKeptAside(const std::vector<char>& original)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const bool aside = name.find(".corrupt-") != std::string::npos;
        const bool companion = name.ends_with("-wal") || name.ends_with("-shm");
        if (aside && !companion && ReadBytes(entry.path()) != original) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string pattern = (fs::temp_directory_path() / "settings-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
    const fs::path file = folder / "settings.db";
    const std::vector<char> original(data, data + size);
    std::ofstream(file, std::ios::binary).write(original.data(), static_cast<std::streamsize>(original.size()));

    std::vector<std::string> reports;
    {
        auto store = SettingsStore::OpenFile(file, [&](std::string_view message) { reports.emplace_back(message); });
        if (store) Exercise(*store);
        else if (reports.empty()) std::abort(); // a store refused is always a store reported
    }
    ExpectKeptAside(original);
    return 0;
}
