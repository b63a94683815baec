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

    // $XDG_DATA_HOME/<game>, or ~/.local/share/<game> when XDG_DATA_HOME is not set.
    static std::filesystem::path DefaultDataDir(std::string_view gameFolder);
};
