/*
 * Checks how a list of arguments becomes the settings of one run. Parse hands back a line whose
 * fields hold what was given, or nothing, with the reason in the caller's error string. Good lists
 * are therefore checked field by field, and bad ones by a fragment of that message.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, ReadsEveryOption)
{
    std::string error;
    auto line = CommandLine::Parse({"--headless", "--frames", "120", "--seconds", "2.5", "--data-dir", "/tmp/x",
                                    "--content", "a", "--content", "b", "--script", "drive.json", "--realtime"},
                                   error);
    // ASSERT rather than EXPECT, because the lines below dereference the result.
    ASSERT_TRUE(line) << error;
    EXPECT_TRUE(line->headless);
    EXPECT_EQ(line->frames, 120);
    EXPECT_DOUBLE_EQ(*line->seconds, 2.5);
    EXPECT_EQ(line->dataDir, std::filesystem::path("/tmp/x"));
    EXPECT_EQ(line->contentDirs.size(), 2u);
    EXPECT_EQ(line->script, std::filesystem::path("drive.json"));
    EXPECT_TRUE(line->realtime);
    // A second parse without the option shows that realtime is off by default, so the true above
    // came from the argument.
    EXPECT_FALSE(CommandLine::Parse({"--headless"}, error)->realtime);
}

TEST(CommandLine, MistakesAreExplained)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* fragment;
    };
    // The bad values fail in different ways: "ten" is no number, "-3" is one but negative, "1.5x"
    // starts well and has a letter left over, "7080" has no host, and "localhost:0" has both parts
    // but a port of 0.
    const Case cases[] = {
        {{"--frames"}, "needs a value"},
        {{"--frames", "ten"}, "whole number"},
        {{"--frames", "-3"}, "whole number"},
        {{"--seconds", "1.5x"}, "number"},
        {{"--fly"}, "unknown option '--fly'"},
        {{"--script"}, "--script needs a value"},
        {{"--room-service", "7080"}, "--room-service takes HOST:PORT"},
        {{"--room-service", "localhost:0"}, "--room-service takes HOST:PORT"},
        {{"--master-server", "7071"}, "--master-server takes HOST:PORT"},
        {{"--master-server"}, "--master-server needs a value"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so a message left by the case before can't satisfy this
        // one.
        std::string error;
        EXPECT_FALSE(CommandLine::Parse(c.arguments, error));
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}

TEST(CommandLine, TheRoomServiceAddressStandsInForTheConfiguredOne)
{
    std::string error;
    auto line = CommandLine::Parse({"--room-service", "127.0.0.1:41000"}, error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->roomService, (RoomAddress{"127.0.0.1", 41000}));
    EXPECT_FALSE(CommandLine::Parse({}, error)->roomService);
}

TEST(CommandLine, TheMasterServerAddressStandsInForTheConfiguredOne)
{
    std::string error;
    auto line = CommandLine::Parse({"--master-server", "127.0.0.1:41001"}, error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->masterServer, (RoomAddress{"127.0.0.1", 41001}));
    // Both options fill the same kind of address, so this catches one being written into the
    // other's field.
    EXPECT_FALSE(line->roomService);
    EXPECT_FALSE(CommandLine::Parse({}, error)->masterServer);
}

} // namespace
