#pragma once

#include "platform/store/SettingsStore.h"

#include <filesystem>
#include <memory>
#include <string_view>

// The process-wide stored settings the game reads and writes. The app opens the file store at
// start-up; tests install an in-memory one. Until one is installed, an in-memory store serves.
class StoredSettings {
public:
    static SettingsStore& Current();
    static void Install(std::unique_ptr<SettingsStore> store);
    // Opens "<dataDir>/settings.db", reporting through the engine log; false when it can't be opened.
    static bool OpenFile(const std::filesystem::path& dataDir);
    static void UseInMemory();

    // The folder the game keeps its own files in: the settings file's, set by OpenFile. Empty while
    // only an in-memory store serves, so nothing is written where no one asked; tests set theirs.
    static const std::filesystem::path& DataFolder();
    static void SetDataFolder(std::filesystem::path folder);

    // $XDG_DATA_HOME/<game>, or ~/.local/share/<game> when XDG_DATA_HOME is not set.
    static std::filesystem::path DefaultDataDir(std::string_view gameFolder);
};
