#pragma once

#include <string_view>

// The build's version text (the CMake project's version). The room service takes it as the game
// version, so that players of different builds never meet.
namespace GameVersion {
std::string_view Text();
}
