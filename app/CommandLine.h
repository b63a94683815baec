#pragma once

#include "platform/rooms/RoomAddress.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What the game was asked to do on its command line.
struct CommandLine {
    bool headless = false;
    bool help = false;
    bool realtime = false; // pace a headless run to the wall clock, even a bounded or scripted one
    std::optional<long> frames;
    std::optional<double> seconds;
    std::optional<std::filesystem::path> dataDir;
    std::vector<std::filesystem::path> contentDirs;
    std::optional<std::string> scene; // start in this scene instead of the build's first
    std::optional<std::filesystem::path> script; // a scripted player's steps, played against the game
    std::optional<RoomAddress> roomService;      // stands in for the configured room service
    std::optional<RoomAddress> masterServer;     // stands in for the configured master server

    static std::string Usage(const std::string& program);
    // Parses argv; on a mistake returns nothing and says why in error.
    static std::optional<CommandLine> Parse(const std::vector<std::string>& arguments, std::string& error);
};
