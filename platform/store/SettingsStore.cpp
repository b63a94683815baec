#include "platform/store/SettingsStore.h"

#include "platform/store/CorruptFileAside.h"

#include <sqlite3.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// Marks a database as ours, so another program's SQLite file is never taken over.
constexpr int settingsApplicationId = 0x53455454;

constexpr const char* createTableSql =
    "CREATE TABLE IF NOT EXISTS settings("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* selectRowSql = "SELECT kind, value FROM settings WHERE key = ?1";
constexpr const char* upsertRowSql =
    "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* deleteRowSql = "DELETE FROM settings WHERE key = ?1";
constexpr const char* deleteAllRowsSql = "DELETE FROM settings";

// Lock waits are short: only another copy of the game shares the file, and its
// writes are single-row commits.
constexpr int busyTimeoutMs = 1000;

// A store is used by one thread, so SQLite's per-connection mutex is not needed.
constexpr int openFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;

using Rows = std::vector<std::vector<std::string>>;

void WriteToStderr(std::string_view message)
{
    std::fprintf(stderr, "[store] %.*s\n", static_cast<int>(message.size()), message.data());
}

StoreReport WithDefault(StoreReport report)
{
    if (report)
        return report;
    return WriteToStderr;
}

std::string Quoted(const std::filesystem::path& path)
{
    return "'" + path.string() + "'";
}

std::string ColumnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text)
        return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

// Binds by pointer: every statement is stepped and reset before the caller's text goes away.
int BindText(sqlite3_stmt* statement, int index, std::string_view text)
{
    // An empty view may have no data pointer, and a null pointer would bind NULL instead of "".
    const char* data = text.data() ? text.data() : "";
    return sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

SqliteStatement Prepare(sqlite3* connection, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v3(connection, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    return SqliteStatement(statement);
}

// Runs a query to its end, keeping every row as text. Returns SQLITE_DONE on success.
int Query(sqlite3* connection, const char* sql, Rows& rows)
{
    SqliteStatement statement = Prepare(connection, sql);
    if (!statement)
        return sqlite3_errcode(connection);
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(statement.get())) == SQLITE_ROW) {
        std::vector<std::string>& row = rows.emplace_back();
        for (int column = 0; column < sqlite3_column_count(statement.get()); ++column)
            row.push_back(ColumnText(statement.get(), column));
    }
    return result;
}

bool Execute(sqlite3* connection, const char* sql)
{
    return sqlite3_exec(connection, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

enum class Verdict { Ours, NotOurs, Unusable };

struct FileCheck {
    Verdict verdict = Verdict::Ours;
    std::string reason;
    bool needsClaim = false; // a blank database (new file) that still lacks our mark
};

FileCheck FailedCheck(sqlite3* connection, int result)
{
    const int primary = result & 0xff;
    const bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    return {damaged ? Verdict::NotOurs : Verdict::Unusable, sqlite3_errmsg(connection)};
}

bool HasOurColumns(sqlite3* connection, FileCheck& check)
{
    Rows columns;
    const int result =
        Query(connection, "SELECT name, pk FROM pragma_table_info('settings') ORDER BY name", columns);
    if (result != SQLITE_DONE) {
        check = FailedCheck(connection, result);
        return false;
    }
    const Rows expected = {{"key", "1"}, {"kind", "0"}, {"value", "0"}};
    if (columns != expected) {
        check = {Verdict::NotOurs, "its settings table has other columns", false};
        return false;
    }
    return true;
}

// Decides, without writing anything, whether an open file is a settings store we
// may use. Writing first (even switching the journal mode) would change the bytes
// of a file we are about to move aside. The integrity check reads the whole file,
// which for a few pages of settings costs nothing at start-up.
FileCheck CheckFile(sqlite3* connection)
{
    Rows integrity;
    if (int result = Query(connection, "PRAGMA quick_check", integrity); result != SQLITE_DONE)
        return FailedCheck(connection, result);
    if (integrity.empty() || integrity.front().front() != "ok")
        return {Verdict::NotOurs, "damaged: " + (integrity.empty() ? std::string() : integrity.front().front())};

    Rows ids;
    if (int result = Query(connection, "PRAGMA application_id", ids); result != SQLITE_DONE)
        return FailedCheck(connection, result);
    const std::string id = ids.empty() ? "0" : ids.front().front();
    const bool ours = id == std::to_string(settingsApplicationId);
    if (!ours && id != "0")
        return {Verdict::NotOurs, "belongs to another program (application id " + id + ")"};

    Rows objects;
    if (int result = Query(connection, "SELECT type, name, tbl_name FROM sqlite_schema", objects);
        result != SQLITE_DONE)
        return FailedCheck(connection, result);
    bool hasTable = false;
    for (const std::vector<std::string>& object : objects) {
        hasTable = hasTable || (object[0] == "table" && object[1] == "settings");
        // A later version of ours may add objects; an unmarked file may hold only our table.
        if (!ours && object[2] != "settings")
            return {Verdict::NotOurs, "holds another program's data (" + object[0] + " '" + object[1] + "')"};
    }
    FileCheck check;
    if (hasTable && !HasOurColumns(connection, check))
        return check;
    check.needsClaim = !ours;
    return check;
}

// WAL with synchronous=NORMAL: a commit is written to the log (in the OS cache)
// before the call returns, which survives the game crashing or being killed; only
// a power loss or OS crash can lose the last sets, never corrupt the file. That
// is the right trade for settings written often. Where WAL is not available (some
// network file systems) every commit is synced in full instead.
bool ConfigureJournal(sqlite3* connection, const std::filesystem::path& file, const StoreReport& report)
{
    Rows mode;
    if (Query(connection, "PRAGMA journal_mode=WAL", mode) != SQLITE_DONE)
        return false;
    if (!mode.empty() && mode.front().front() == "wal")
        return Execute(connection, "PRAGMA synchronous=NORMAL");
    report("settings file " + Quoted(file) + " cannot use write-ahead logging; syncing every set in full");
    return Execute(connection, "PRAGMA synchronous=FULL");
}

bool ClaimFile(sqlite3* connection, const std::filesystem::path& file, const FileCheck& check,
               const StoreReport& report)
{
    // Our own file is checkpointed when closed, so it normally stays a single file.
    sqlite3_db_config(connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    const std::string mark = "PRAGMA application_id=" + std::to_string(settingsApplicationId);
    const bool ready = ConfigureJournal(connection, file, report) && Execute(connection, createTableSql)
        && (!check.needsClaim || Execute(connection, mark.c_str()));
    if (!ready)
        report("cannot set up settings file " + Quoted(file) + ": " + sqlite3_errmsg(connection));
    return ready;
}

// A missing file is fine (it gets created); anything else in its place is not.
bool PrepareLocation(const std::filesystem::path& file, const StoreReport& report)
{
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::status(file, error).type();
    if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular) {
        report("cannot use settings file " + Quoted(file) + ": "
               + (error ? error.message() : std::string("it is not a regular file")));
        return false;
    }
    const std::filesystem::path folder = file.parent_path();
    if (!folder.empty() && !std::filesystem::create_directories(folder, error) && error) {
        report("cannot create settings folder " + Quoted(folder) + ": " + error.message());
        return false;
    }
    return true;
}

// Opens the file and checks it. Returns nullptr (after reporting) when the file
// cannot be used at all; otherwise `check` says whether it is ours.
SqliteConnection OpenAndCheck(const std::filesystem::path& file, const StoreReport& report, FileCheck& check)
{
    sqlite3* handle = nullptr;
    const int result = sqlite3_open_v2(file.c_str(), &handle, openFlags, nullptr);
    SqliteConnection connection(handle);
    if (result != SQLITE_OK) {
        report("cannot open settings file " + Quoted(file) + ": "
               + (connection ? sqlite3_errmsg(connection.get()) : sqlite3_errstr(result)));
        return nullptr;
    }
    if (sqlite3_db_readonly(connection.get(), "main") == 1) {
        report("settings file " + Quoted(file) + " is read-only; settings could not be saved");
        return nullptr;
    }
    sqlite3_busy_timeout(connection.get(), busyTimeoutMs);
    // Closing must not checkpoint a file that may turn out to be another program's.
    sqlite3_db_config(connection.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    check = CheckFile(connection.get());
    if (check.verdict == Verdict::Unusable) {
        report("cannot read settings file " + Quoted(file) + ": " + check.reason);
        return nullptr;
    }
    return connection;
}

// Checking a file can leave an empty -wal and a -shm beside it. They hold nothing
// of the file, so they are removed and only what was there before is moved aside.
void RemoveCompanionsMadeByCheck(const std::vector<std::filesystem::path>& before,
                                 const std::filesystem::path& file)
{
    for (const std::filesystem::path& companion : ExistingCompanions(file)) {
        if (std::find(before.begin(), before.end(), companion) == before.end()) {
            std::error_code ignored;
            std::filesystem::remove(companion, ignored);
        }
    }
}

// Moves a file that is not ours out of the way and opens a fresh one in its place.
SqliteConnection ReplaceWithFresh(const std::filesystem::path& file, const StoreReport& report, FileCheck& check)
{
    const std::string problem = "settings file " + Quoted(file) + " is not a settings store (" + check.reason + ")";
    std::string error;
    const std::filesystem::path aside = MoveCorruptFileAside(file, error);
    if (aside.empty()) {
        report(problem + "; it is left untouched because it could not be moved aside: " + error);
        return nullptr;
    }
    report(problem + "; moved it aside to " + Quoted(aside) + " and started with empty settings");
    SqliteConnection connection = OpenAndCheck(file, report, check);
    if (connection && check.verdict != Verdict::Ours) {
        report("fresh settings file " + Quoted(file) + " is unusable: " + check.reason);
        return nullptr;
    }
    return connection;
}

} // namespace

std::unique_ptr<SettingsStore> SettingsStore::OpenFile(const std::filesystem::path& file, StoreReport report)
{
    report = WithDefault(std::move(report));
    if (!PrepareLocation(file, report))
        return nullptr;
    const std::vector<std::filesystem::path> companionsBefore = ExistingCompanions(file);
    FileCheck check;
    SqliteConnection connection = OpenAndCheck(file, report, check);
    if (connection && check.verdict == Verdict::NotOurs) {
        connection.reset();
        RemoveCompanionsMadeByCheck(companionsBefore, file);
        connection = ReplaceWithFresh(file, report, check);
    }
    if (!connection || !ClaimFile(connection.get(), file, check, report))
        return nullptr;
    return Create(std::move(connection), std::move(report));
}

std::unique_ptr<SettingsStore> SettingsStore::OpenInMemory(StoreReport report)
{
    report = WithDefault(std::move(report));
    sqlite3* handle = nullptr;
    const int result = sqlite3_open_v2(":memory:", &handle, openFlags, nullptr);
    SqliteConnection connection(handle);
    if (result != SQLITE_OK || !Execute(connection.get(), createTableSql)) {
        report(std::string("cannot create in-memory settings: ")
               + (connection ? sqlite3_errmsg(connection.get()) : sqlite3_errstr(result)));
        return nullptr;
    }
    return Create(std::move(connection), std::move(report));
}

std::unique_ptr<SettingsStore> SettingsStore::Create(SqliteConnection connection, StoreReport report)
{
    auto store = std::make_unique<SettingsStore>(PassKey{}, std::move(connection), std::move(report));
    if (!store->PrepareStatements())
        return nullptr;
    return store;
}

SettingsStore::SettingsStore(PassKey, SqliteConnection connection, StoreReport report)
    : connection(std::move(connection)), report(std::move(report))
{
}

SettingsStore::~SettingsStore() = default;

bool SettingsStore::PrepareStatements()
{
    selectRow = Prepare(connection.get(), selectRowSql);
    upsertRow = Prepare(connection.get(), upsertRowSql);
    deleteRow = Prepare(connection.get(), deleteRowSql);
    deleteAllRows = Prepare(connection.get(), deleteAllRowsSql);
    const bool prepared = selectRow && upsertRow && deleteRow && deleteAllRows;
    if (!prepared)
        report(std::string("cannot prepare settings statements: ") + sqlite3_errmsg(connection.get()));
    return prepared;
}

bool SettingsStore::Succeeded(int resultCode, std::string_view action, std::optional<std::string_view> key) const
{
    if (resultCode == SQLITE_OK || resultCode == SQLITE_ROW || resultCode == SQLITE_DONE)
        return true;
    std::string message = "cannot ";
    message.append(action);
    if (key)
        message.append(" '").append(*key).append("'");
    message.append(": ").append(sqlite3_errmsg(connection.get()));
    report(message);
    return false;
}

std::optional<SettingsStore::Kind> SettingsStore::LookUp(std::string_view key) const
{
    sqlite3_stmt* statement = selectRow.get();
    if (!Succeeded(BindText(statement, 1, key), "read", key))
        return std::nullopt;
    const int result = sqlite3_step(statement);
    if (result != SQLITE_ROW) {
        if (result != SQLITE_DONE)
            Succeeded(result, "read", key);
        return std::nullopt;
    }
    return static_cast<Kind>(sqlite3_column_int(statement, 0));
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const
{
    StatementUse use(selectRow.get());
    if (LookUp(key) != Kind::Int || sqlite3_column_type(selectRow.get(), 1) != SQLITE_INTEGER)
        return defaultValue;
    // The file can be edited by hand; a number beyond int is not ours to wrap.
    const sqlite3_int64 value = sqlite3_column_int64(selectRow.get(), 1);
    if (value < INT_MIN || value > INT_MAX)
        return defaultValue;
    return static_cast<int>(value);
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const
{
    StatementUse use(selectRow.get());
    if (LookUp(key) != Kind::Float)
        return defaultValue;
    const int type = sqlite3_column_type(selectRow.get(), 1);
    if (type == SQLITE_NULL) // how SQLite keeps a NaN
        return std::numeric_limits<float>::quiet_NaN();
    if (type != SQLITE_FLOAT)
        return defaultValue;
    const double value = sqlite3_column_double(selectRow.get(), 1);
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX) // only a hand-edited file holds these
        return defaultValue;
    return static_cast<float>(value);
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const
{
    StatementUse use(selectRow.get());
    if (LookUp(key) != Kind::Text || sqlite3_column_type(selectRow.get(), 1) != SQLITE_TEXT)
        return std::string(defaultValue);
    return ColumnText(selectRow.get(), 1);
}

bool SettingsStore::HasKey(std::string_view key) const
{
    StatementUse use(selectRow.get());
    return LookUp(key).has_value();
}

bool SettingsStore::BindKeyAndKind(std::string_view key, Kind kind)
{
    return Changed(BindText(upsertRow.get(), 1, key), "set", key)
        && Changed(sqlite3_bind_int(upsertRow.get(), 2, static_cast<int>(kind)), "set", key);
}

void SettingsStore::CommitUpsert(int valueBindResult, std::string_view key)
{
    if (Changed(valueBindResult, "set", key))
        Changed(sqlite3_step(upsertRow.get()), "set", key);
}

void SettingsStore::SetInt(std::string_view key, int value)
{
    if (!MayChange("set", key))
        return;
    StatementUse use(upsertRow.get());
    if (BindKeyAndKind(key, Kind::Int))
        CommitUpsert(sqlite3_bind_int(upsertRow.get(), 3, value), key);
}

void SettingsStore::SetFloat(std::string_view key, float value)
{
    if (!MayChange("set", key))
        return;
    StatementUse use(upsertRow.get());
    if (BindKeyAndKind(key, Kind::Float))
        CommitUpsert(sqlite3_bind_double(upsertRow.get(), 3, value), key);
}

void SettingsStore::SetString(std::string_view key, std::string_view value)
{
    if (!MayChange("set", key))
        return;
    StatementUse use(upsertRow.get());
    if (BindKeyAndKind(key, Kind::Text))
        CommitUpsert(BindText(upsertRow.get(), 3, value), key);
}

void SettingsStore::DeleteKey(std::string_view key)
{
    if (!MayChange("delete", key))
        return;
    StatementUse use(deleteRow.get());
    if (Changed(BindText(deleteRow.get(), 1, key), "delete", key))
        Changed(sqlite3_step(deleteRow.get()), "delete", key);
}

void SettingsStore::DeleteAll()
{
    if (!MayChange("delete all settings", std::nullopt))
        return;
    StatementUse use(deleteAllRows.get());
    Changed(sqlite3_step(deleteAllRows.get()), "delete all settings", std::nullopt);
}

bool SettingsStore::ExecuteReported(const char* sql, std::string_view action)
{
    return Succeeded(sqlite3_exec(connection.get(), sql, nullptr, nullptr, nullptr), action, std::nullopt);
}

bool SettingsStore::Changed(int resultCode, std::string_view action, std::optional<std::string_view> key)
{
    const bool succeeded = Succeeded(resultCode, action, key);
    if (!succeeded && groupDepth > 0)
        groupSpoilt = true;
    return succeeded;
}

bool SettingsStore::MayChange(std::string_view action, std::optional<std::string_view> key)
{
    if (groupDepth == 0)
        return true;
    // SQLite itself ends a transaction on some failures (a full disk, an I/O error); a change
    // made after that would be committed alone.
    if (!groupSpoilt && sqlite3_get_autocommit(connection.get()) == 0)
        return true;
    if (!groupRefusalReported) {
        std::string message = "cannot ";
        message.append(action);
        if (key)
            message.append(" '").append(*key).append("'");
        report(message + ": the group of changes it belongs to has failed, and none of it is stored");
        groupRefusalReported = true;
    }
    groupSpoilt = true;
    return false;
}

void SettingsStore::BeginGroup()
{
    if (groupDepth++ > 0)
        return;
    groupRefusalReported = false;
    // IMMEDIATE takes the write lock now, so a group never fails halfway for want of it.
    groupSpoilt = !ExecuteReported("BEGIN IMMEDIATE", "begin a group of changes");
}

bool SettingsStore::EndGroup(bool commit)
{
    if (groupDepth == 0)
        return false;
    if (!commit)
        groupSpoilt = true;
    if (--groupDepth > 0)
        return !groupSpoilt;
    bool committed = false;
    if (!groupSpoilt && sqlite3_get_autocommit(connection.get()) == 0)
        committed = ExecuteReported("COMMIT", "commit a group of changes");
    // A COMMIT that failed (busy, disk full) may leave the transaction open: close it.
    if (!committed && sqlite3_get_autocommit(connection.get()) == 0)
        ExecuteReported("ROLLBACK", "roll back a group of changes");
    if (commit && !committed && !groupRefusalReported)
        report("a group of changes was rolled back: none of it is stored, the earlier values stand");
    groupSpoilt = false;
    return committed;
}

void SettingsStore::Save()
{
}
