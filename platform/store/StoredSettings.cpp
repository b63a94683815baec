/*
 * Keeps one store and one data folder for the whole process in function-local statics, created on
 * first use. Replacing the store destroys the previous one, so a reference from Current() must not
 * be kept across a call that installs another.
 */
#include "platform/store/StoredSettings.h"

#include "platform/engine/Log.h"

#include <cstdlib>

namespace {

std::unique_ptr<SettingsStore>& Installed()
{
    static std::unique_ptr<SettingsStore> store;
    return store;
}

std::filesystem::path& Folder()
{
    static std::filesystem::path folder;
    return folder;
}

void ReportToLog(std::string_view message) { Log::Warning("settings store: ", message); }

} // namespace

SettingsStore& StoredSettings::Current()
{
    auto& store = Installed();
    if (!store) store = SettingsStore::OpenInMemory(ReportToLog);
    return *store;
}

void StoredSettings::Install(std::unique_ptr<SettingsStore> store) { Installed() = std::move(store); }

bool StoredSettings::OpenFile(const std::filesystem::path& dataDir)
{
    auto store = SettingsStore::OpenFile(dataDir / "settings.db", ReportToLog);
    // A failed open returns before anything is replaced, so the earlier store and folder stay in
    // use.
    if (!store) return false;
    Install(std::move(store));
    Folder() = dataDir;
    return true;
}

void StoredSettings::UseInMemory()
{
    Install(SettingsStore::OpenInMemory(ReportToLog));
    Folder().clear();
}

const std::filesystem::path& StoredSettings::DataFolder() { return Folder(); }

void StoredSettings::SetDataFolder(std::filesystem::path folder) { Folder() = std::move(folder); }

std::filesystem::path StoredSettings::DefaultDataDir(std::string_view gameFolder)
{
    // A variable that is set but empty counts as unset, here and for HOME below; with neither, the
    // folder lands under the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / gameFolder;
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / gameFolder;
    }
    return std::filesystem::current_path() / gameFolder;
}
