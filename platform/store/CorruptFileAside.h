#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

// Where a settings file that cannot be used is moved so that nothing of it is
// lost: "<name>.corrupt-<YYYYMMDD-HHMMSS>" in local time, with "-2", "-3", ...
// added when a file of that name (or its -wal/-shm companion) already exists.
std::filesystem::path CorruptFileAsideName(const std::filesystem::path& file, std::time_t when);

// Renames the file and its SQLite -wal/-shm companions to CorruptFileAsideName(file, now).
// The companions go too: a stale write-ahead log left beside the fresh file would
// be replayed into it. On failure returns an empty path and says why in `error`.
std::filesystem::path MoveCorruptFileAside(const std::filesystem::path& file, std::string& error);

// The SQLite companions (-wal, -shm) of the file that exist now.
std::vector<std::filesystem::path> ExistingCompanions(const std::filesystem::path& file);
