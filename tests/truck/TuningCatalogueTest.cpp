/*
 * Checks the tuning catalogue from both ends: the game's own table as the program reads it, and
 * small broken tables that the reader must turn down. The first test points ContentRoots at the
 * game content before it asks for the current catalogue and empties the roots again at its end.
 * The second goes straight to TuningCatalogue::Read with a temporary file and looks for a piece of
 * the expected reason in the error text.
 */
#include "truck/TuningCatalogue.h"

#include "platform/resources/ContentRoots.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

TEST(TuningCatalogueTest, TheContentSellsEveryGroupInPartIdOrder)
{
    ContentRoots::Set({GAME_CONTENT_DIR});
    const TuningCatalogue& catalogue = TuningCatalogue::Current();
    ASSERT_EQ(catalogue.Groups().size(), 14u);
    for (int group = 0; group < 14; ++group) {
        // An assertion rather than an expectation, because the next line reads through the
        // pointer.
        ASSERT_NE(catalogue.Find(group), nullptr);
        EXPECT_EQ(catalogue.Find(group)->group, group);
        EXPECT_GT(catalogue.OptionCount(group), 0) << group;
    }
    // One option where the garage has one button; a picture per flag; a colour per paint.
    for (int single : {TuningCatalogue::Antenna, TuningCatalogue::NamePlate, TuningCatalogue::Beacon, TuningCatalogue::FrameCovers})
        EXPECT_EQ(catalogue.OptionCount(single), 1) << single;
    EXPECT_EQ(catalogue.OptionCount(TuningCatalogue::SmallFlags), 29);
    EXPECT_EQ(catalogue.OptionCount(TuningCatalogue::BigFlags), 29);
    EXPECT_EQ(catalogue.OptionCount(TuningCatalogue::Paint), 15);
    EXPECT_EQ(catalogue.Find(TuningCatalogue::SmallFlags)->prices.front(), 800);
    EXPECT_EQ(catalogue.Find(TuningCatalogue::BigFlags)->prices.back(), 1600);
    EXPECT_EQ(catalogue.Find(TuningCatalogue::Bullbar)->resource, "TuningParts/bullbar_");
    EXPECT_EQ(catalogue.Find(TuningCatalogue::FrontWheels)->resource, "Wheels/wheel_f_");

    EXPECT_TRUE(catalogue.Lists(TuningCatalogue::Bullbar, 0));
    // Options are numbered from 0, so the option count is itself the first index past the end.
    for (int outside : {-1, catalogue.OptionCount(TuningCatalogue::Bullbar), 57})
        EXPECT_FALSE(catalogue.Lists(TuningCatalogue::Bullbar, outside)) << outside;
    EXPECT_FALSE(catalogue.Lists(14, 0));
    EXPECT_EQ(catalogue.Find(-1), nullptr);
    ContentRoots::Set({});
}

TEST(TuningCatalogueTest, AMalformedTableIsRefusedWithTheReason)
{
    // The process id in the name keeps test processes that run at the same time from overwriting
    // each other's file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("tuning-" + std::to_string(::getpid()) + ".json");
    struct Case {
        const char* text;
        const char* reason;
    };
    // The fourth table has one correct group and fails only on the total, while the second fails
    // at its first entry, which says group 1 where 0 is due.
    for (Case c : {Case{"[]", "expected"}, Case{"{\"groups\": [{\"group\": 1, \"name\": \"x\", \"resource\": \"\", \"prices\": []}]}", "out of order"},
                   Case{"{\"groups\": [{\"group\": 0, \"name\": \"x\", \"resource\": \"\", \"prices\": [-5]}]}", "not negative"},
                   Case{"{\"groups\": [{\"group\": 0, \"name\": \"x\", \"resource\": \"\", \"prices\": [5]}]}", "1 groups, not 14"},
                   Case{"{\"groups\": [{\"group\": 0}]}", "needs"}}) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before Read opens the file.
        std::ofstream(file, std::ios::trunc) << c.text;
        std::string error;
        EXPECT_FALSE(TuningCatalogue::Read(file, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(TuningCatalogue::Read(file.string() + ".missing", error));
    std::filesystem::remove(file);
}

} // namespace
