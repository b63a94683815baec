#pragma once

#include "career/LevelKeys.h"
#include "platform/math/Vector3.h"

#include <string>
#include <string_view>

// How each stored value type reads (what a get returns) and is passed to a set.
#define LEVEL_VALUE_Int int
#define LEVEL_VALUE_Float float
#define LEVEL_VALUE_Text std::string
#define LEVEL_ARGUMENT_Int int
#define LEVEL_ARGUMENT_Float float
#define LEVEL_ARGUMENT_Text std::string_view

// The game's one gateway to the stored settings, and the process-wide mode values that scenes
// hand to one another. Static members only. Every get reads the store and every set writes it at
// once: nothing is cached here, so a value is never stale after another writer (New game's
// clearing of the store, say) has been at it. No set checks ranges; the callers keep values sane.
class Level {
public:
    Level() = delete;

    static constexpr int total_trucks = 41;   // truck ids run from 0 to 40
    static constexpr int total_trailers = 11; // trailer models known to server play

    static inline int loadGame = 0;    // 1: the loading scene goes on to "Gameplay", 0: back to "MainMenu"
    static inline int multiplayer = 0; // 0 single player, 1 online play, 2 convoy room play
    static inline int showads = 0;     // 1: an interstitial advert is due
    static inline int host = 0;        // 1: this device created the room
    // The room's shared job.
    static inline int from_city = 0;
    static inline int dest_city = 0;
    static inline int cargo_id = 0;
    static inline int reward = 0;

#define LEVEL_DECLARE_SETTING(type, Name, key, fallback)                                      \
    static LEVEL_VALUE_##type Get##Name();                                                    \
    static void Set##Name(LEVEL_ARGUMENT_##type value);
    LEVEL_SETTINGS(LEVEL_DECLARE_SETTING)

#define LEVEL_DECLARE_TRUCK_SETTING(type, Name, stem, fallback, IdType)                       \
    static LEVEL_VALUE_##type Get##Name(IdType id);                                           \
    static void Set##Name(int id, LEVEL_ARGUMENT_##type value);
    LEVEL_TRUCK_SETTINGS(LEVEL_DECLARE_TRUCK_SETTING)

#define LEVEL_DECLARE_TRIPLE_SETTING(Name, stem)                                              \
    static Vector3 Get##Name();                                                               \
    static void Set##Name(float x, float y, float z);
    LEVEL_TRIPLE_SETTINGS(LEVEL_DECLARE_TRIPLE_SETTING)

    // The current map id: under "map" in single player, under "mpmap" in any online mode, so
    // that switching maps online never moves the single-player save.
    static std::string GetMap();
    static void SetMap(std::string_view mapId);

    // The per-truck key: the stem and the id in plain decimal ("vehiclepaint" + 7 is
    // "vehiclepaint7"); the separator, if any, belongs to the stem ("fuel_left_").
    static std::string TruckKey(std::string_view stem, int id);
    // A whole float id names the same key as the int ("truckdistance" + 7.0 is "truckdistance7");
    // other values keep their shortest decimal form.
    static std::string TruckKey(std::string_view stem, float id);

    // Puts the mode fields back to their start-of-process values. Tests only: in the game they
    // live as long as the process.
    static void ResetForTests();

private:
    LEVEL_ROUTED_SETTINGS(LEVEL_DECLARE_SETTING)

#undef LEVEL_DECLARE_SETTING
#undef LEVEL_DECLARE_TRUCK_SETTING
#undef LEVEL_DECLARE_TRIPLE_SETTING
};
