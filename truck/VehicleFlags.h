#pragma once

#include <memory>
#include <string>

class Texture;

// The flags a truck can fly, by flag id: 0 to 20 national flags, 21 to 28 football clubs, any
// other id the maker's own flag. Every flag picture of the game is looked up here.
class VehicleFlags {
public:
    static constexpr int Count = 29;
    static constexpr int FirstFootballFlag = 21;
    static constexpr const char* MakersFlag = "Kestrum";

    // The table's name for ids 0 to 28, the maker's flag's for any other id.
    static std::string Name(int id);
    // The picture's resource path: "Flags/<name>-flag-small" below the football flags (negative
    // ids too), "Flags/Football/<name>" from them on (so ids past the table give the maker's
    // football picture).
    static std::string PicturePath(int id);
    // The picture of the flag, named after its resource path; none (logged) when the content
    // lacks it.
    static std::shared_ptr<Texture> Picture(int id);
};
