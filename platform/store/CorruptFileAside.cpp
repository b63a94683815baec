/*
 * Picks a free name for a settings file that is to be set aside, then renames the file and its
 * companions to it as a set. Name choice, move and listing share one suffix list and one existence
 * test, so they agree on what belongs to a file.
 */
#include "platform/store/CorruptFileAside.h"

#include <array>
#include <string_view>
#include <system_error>

namespace {

constexpr std::array<std::string_view, 2> companionSuffixes = {"-wal", "-shm"};

// Appends with += because /= would insert a separator: "a.db" and "-wal" give "a.db-wal".
std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix)
{
    std::filesystem::path result = file;
    result += suffix;
    return result;
}

// Does not follow links, so a dangling link counts as occupied; so does a path whose status cannot
// be read.
bool Occupied(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

bool NameTaken(const std::filesystem::path& candidate)
{
    if (Occupied(candidate))
        return true;
    for (std::string_view suffix : companionSuffixes)
        if (Occupied(WithSuffix(candidate, suffix)))
            return true;
    return false;
}

std::string LocalStamp(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local);
    return text.data();
}

} // namespace

std::filesystem::path CorruptFileAsideName(const std::filesystem::path& file, std::time_t when)
{
    const std::filesystem::path base = WithSuffix(file, ".corrupt-" + LocalStamp(when));
    std::filesystem::path candidate = base;
    // Each try extends base, not the last candidate, giving "-3" after "-2" rather than "-2-3".
    for (int counter = 2; NameTaken(candidate); ++counter)
        candidate = WithSuffix(base, "-" + std::to_string(counter));
    return candidate;
}

std::filesystem::path MoveCorruptFileAside(const std::filesystem::path& file, std::string& error)
{
    const std::filesystem::path aside = CorruptFileAsideName(file, std::time(nullptr));
    std::error_code failure;
    // The main file goes first, so a failure here leaves the whole set in place.
    std::filesystem::rename(file, aside, failure);
    if (failure) {
        error = "cannot rename it to '" + aside.string() + "': " + failure.message();
        return {};
    }
    for (std::string_view suffix : companionSuffixes) {
        const std::filesystem::path companion = WithSuffix(file, suffix);
        if (!Occupied(companion))
            continue;
        // SQLite finds a log by its database's name, so the companions must take the new name too.
        std::filesystem::rename(companion, WithSuffix(aside, suffix), failure);
        if (failure) {
            error = "moved it to '" + aside.string() + "' but cannot move '" + companion.string()
                + "': " + failure.message();
            return {};
        }
    }
    return aside;
}

// SettingsStore::OpenFile takes this list before opening, to tell older companions from those its
// check creates.
std::vector<std::filesystem::path> ExistingCompanions(const std::filesystem::path& file)
{
    std::vector<std::filesystem::path> found;
    for (std::string_view suffix : companionSuffixes)
        if (Occupied(WithSuffix(file, suffix)))
            found.push_back(WithSuffix(file, suffix));
    return found;
}
