/*
 * Generates the typed get and set pairs of the stored settings from the rows in LevelKeys.h. The
 * pairs go through the Read and Write overloads, which pass each call to the current store under
 * the matching type. Per-truck and three-part settings first build their key from a stem and a
 * suffix. The public map pair is written by hand, because its key depends on the multiplayer mode.
 */
#include "career/Level.h"

#include "platform/store/StoredSettings.h"

#include <charconv>

namespace {

// Asked for at each access and not kept, so the accessors follow whatever store is current at that
// moment.
SettingsStore& Store() { return StoredSettings::Current(); }

// The type of the fallback picks the overload: 0 reads an int, 1.0f a float, "Player" a string. A
// Float row must therefore have a float default; a plain 0 would read the key as an int.
int Read(std::string_view key, int fallback) { return Store().GetInt(key, fallback); }
float Read(std::string_view key, float fallback) { return Store().GetFloat(key, fallback); }
std::string Read(std::string_view key, const char* fallback) { return Store().GetString(key, fallback); }

void Write(std::string_view key, int value) { Store().SetInt(key, value); }
void Write(std::string_view key, float value) { Store().SetFloat(key, value); }
void Write(std::string_view key, std::string_view value) { Store().SetString(key, value); }

std::string Suffixed(std::string_view stem, std::string_view suffix)
{
    std::string key(stem);
    key += suffix;
    return key;
}

} // namespace

// The row X(Int, Money, "money", 0) becomes GetMoney, which returns Read("money", 0), and
// SetMoney, which calls Write("money", value).
#define LEVEL_DEFINE_SETTING(type, Name, key, fallback)                                       \
    LEVEL_VALUE_##type Level::Get##Name() { return Read(key, fallback); }                     \
    void Level::Set##Name(LEVEL_ARGUMENT_##type value) { Write(key, value); }
LEVEL_SETTINGS(LEVEL_DEFINE_SETTING)
LEVEL_ROUTED_SETTINGS(LEVEL_DEFINE_SETTING)

#define LEVEL_DEFINE_TRUCK_SETTING(type, Name, stem, fallback, IdType)                        \
    LEVEL_VALUE_##type Level::Get##Name(IdType id) { return Read(TruckKey(stem, id), fallback); } \
    void Level::Set##Name(int id, LEVEL_ARGUMENT_##type value) { Write(TruckKey(stem, id), value); }
LEVEL_TRUCK_SETTINGS(LEVEL_DEFINE_TRUCK_SETTING)

#define LEVEL_DEFINE_TRIPLE_SETTING(Name, stem)                                               \
    Vector3 Level::Get##Name()                                                                \
    {                                                                                         \
        return {Read(Suffixed(stem, "_x"), 0.0f), Read(Suffixed(stem, "_y"), 0.0f),           \
                Read(Suffixed(stem, "_z"), 0.0f)};                                            \
    }                                                                                         \
    void Level::Set##Name(float x, float y, float z)                                          \
    {                                                                                         \
        Write(Suffixed(stem, "_x"), x);                                                       \
        Write(Suffixed(stem, "_y"), y);                                                       \
        Write(Suffixed(stem, "_z"), z);                                                       \
    }
LEVEL_TRIPLE_SETTINGS(LEVEL_DEFINE_TRIPLE_SETTING)

std::string Level::GetMap() { return multiplayer == 0 ? GetSinglePlayerMap() : GetMultiplayerMap(); }

void Level::SetMap(std::string_view mapId)
{
    // The same test as in GetMap, so a get after a set meets the same key as long as the mode has
    // not changed in between. With multiplayer at 2, setting "3" changes "mpmap" and leaves "map"
    // alone.
    if (multiplayer == 0) SetSinglePlayerMap(mapId);
    else SetMultiplayerMap(mapId);
}

std::string Level::TruckKey(std::string_view stem, int id) { return Suffixed(stem, std::to_string(id)); }

std::string Level::TruckKey(std::string_view stem, float id)
{
    // Shortest round-trip text: 7.0f is "7", 7.5f is "7.5". Any float fits in 64 characters.
    char digits[64];
    // to_chars ignores the locale, so the decimal mark is a full stop on every device and the key
    // does not change with the language.
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, id);
    if (error != std::errc{}) return std::string(stem);
    return Suffixed(stem, std::string_view(digits, static_cast<size_t>(end - digits)));
}

void Level::ResetForTests()
{
    // Stored settings are left alone. A new mode field has to be added here too, or its value
    // carries over from one test to the next.
    loadGame = 0;
    multiplayer = 0;
    showads = 0;
    host = 0;
    from_city = 0;
    dest_city = 0;
    cargo_id = 0;
    reward = 0;
}
