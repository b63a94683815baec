#pragma once

#include "platform/store/SqliteHandles.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Where the store says what went wrong (a file moved aside, a set that failed).
// An empty one writes "[store] <message>" to stderr.
using StoreReport = std::function<void(std::string_view message)>;

// The stored settings: a flat map from key to one int, float or text value,
// kept in SQLite with one row per key. Every set, delete and DeleteAll is its
// own committed transaction, so a value is on disk once the call returns;
// inside a SettingsTransaction the changes go to disk together when it commits.
//
// Type rules the game relies on: a key holds exactly one type. Reading it as
// another type (int as float, float as int, either as text, text as a number)
// yields the caller's default, never a conversion; setting it with another type
// replaces both the value and its type. The empty string is a value like any other.
//
// Failures are quiet for the caller: a read that fails yields the default, a
// write that fails leaves the old value, and both are reported.
class SettingsStore {
    friend class SettingsTransaction;

    struct PassKey {
        explicit PassKey() = default;
    };

public:
    // Opens or creates the file, creating its folders. A file that is not ours
    // (not SQLite, damaged, or another program's database) is reported and moved
    // aside to "<name>.corrupt-<YYYYMMDD-HHMMSS>", and a fresh store starts in its
    // place. A path that cannot be used (a folder, no permission, read-only, a
    // file that cannot be moved aside) is reported and yields nullptr: whether to
    // play on with in-memory settings is the caller's decision.
    static std::unique_ptr<SettingsStore> OpenFile(const std::filesystem::path& file, StoreReport report = {});
    // A store that lives as long as the object: for tests and as a fallback.
    static std::unique_ptr<SettingsStore> OpenInMemory(StoreReport report = {});

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    void SetInt(std::string_view key, int value);
    // NaN is kept too (SQLite stores it as NULL; it reads back as a quiet NaN).
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Every change is already committed; kept so callers can mark the moments
    // they expect settings to be safe.
    void Save();

    SettingsStore(PassKey, SqliteConnection connection, StoreReport report);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

private:
    // Stored in the file's `kind` column: never renumber.
    enum class Kind : int { Int = 1, Float = 2, Text = 3 };

    static std::unique_ptr<SettingsStore> Create(SqliteConnection connection, StoreReport report);
    bool PrepareStatements();
    // Positions selectRow on the key's row; the caller holds the StatementUse.
    std::optional<Kind> LookUp(std::string_view key) const;
    bool BindKeyAndKind(std::string_view key, Kind kind);
    void CommitUpsert(int valueBindResult, std::string_view key);
    // Reports a failed SQLite call; the message is only built when there is one.
    bool Succeeded(int resultCode, std::string_view action, std::optional<std::string_view> key) const;

    // Grouped writes (SettingsTransaction): only the outermost group talks to SQLite.
    void BeginGroup();
    bool EndGroup(bool commit);
    // False (reported) when a change cannot join the open group, so that none of it lands alone.
    bool MayChange(std::string_view action, std::optional<std::string_view> key);
    // A change that failed inside a group spoils the whole group.
    bool Changed(int resultCode, std::string_view action, std::optional<std::string_view> key);
    bool ExecuteReported(const char* sql, std::string_view action);

    SqliteConnection connection;
    StoreReport report;
    int groupDepth = 0;
    bool groupSpoilt = false; // the open group will be rolled back
    bool groupRefusalReported = false;
    SqliteStatement selectRow;
    SqliteStatement upsertRow;
    SqliteStatement deleteRow;
    SqliteStatement deleteAllRows;
};
