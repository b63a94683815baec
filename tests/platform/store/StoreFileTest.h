#pragma once

#include "platform/store/SettingsStore.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A store file in a fresh folder of its own; what the store reports is kept for the test to read.
class StoreFileTest : public testing::Test {
protected:
    std::unique_ptr<SettingsStore> Open()
    {
        return SettingsStore::OpenFile(file, [this](std::string_view message) { reports.emplace_back(message); });
    }

    TempFolder folder;
    std::filesystem::path file = folder.Path() / "settings.db";
    std::vector<std::string> reports;
};
