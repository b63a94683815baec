/*
 * Hands out the version string that the build defines as a macro.
 */
#include "platform/rooms/GameVersion.h"

#ifndef GAME_VERSION_TEXT
#error "the build passes the project's version as GAME_VERSION_TEXT"
#endif

std::string_view GameVersion::Text() { return GAME_VERSION_TEXT; }
