/*
 * Checks how the static accessors of Level map onto the settings store: which key and type each
 * one uses, which default it gives when the key is missing, and which map key applies in which
 * mode. Two tables pair a key, or a per-truck key stem, with its default and a getter and setter,
 * and several tests loop over them, writing through Level and reading the raw store, or the
 * reverse. The store and the fields of Level are shared by the whole process, so the fixture puts
 * both in a known state around each test.
 */
#include "career/Level.h"

#include "platform/store/StoredSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace {

using Value = std::variant<int, float, std::string>;

// Asks for the current store on every call instead of keeping a reference, so the helpers follow
// the store the fixture has just installed.
SettingsStore& Store() { return StoredSettings::Current(); }

// What the store holds under the key when read as the value's type; a different type reads as
// the marker, which no setting uses.
Value ReadStored(std::string_view key, const Value& like)
{
    // Only the type held by `like` matters here; its value is ignored. With an int sample the key
    // is read through GetInt, so a setting saved as a float cannot pass for an int.
    return std::visit(
        [key](const auto& sample) -> Value {
            using T = std::decay_t<decltype(sample)>;
            if constexpr (std::is_same_v<T, int>) return Store().GetInt(key, -424242);
            else if constexpr (std::is_same_v<T, float>) return Store().GetFloat(key, -424242.0f);
            else return Store().GetString(key, "<missing>");
        },
        like);
}

void WriteStored(std::string_view key, const Value& value)
{
    // `if constexpr` is required, not a matter of taste: the branches not taken are dropped for
    // each type, whereas a plain `if` would also have to compile SetInt with a string argument.
    std::visit(
        [key](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>) Store().SetInt(key, v);
            else if constexpr (std::is_same_v<T, float>) Store().SetFloat(key, v);
            else Store().SetString(key, v);
        },
        value);
}

// A value of the same type as `like` that no default uses and that differs from row to row.
Value Distinct(const Value& like, int row)
{
    if (std::holds_alternative<int>(like)) return 100 + row;
    // The half keeps floats off whole-number defaults such as 100.0f: row 0 gives 100.5. These
    // sums are exact in a float, so the tests can compare with plain equality.
    if (std::holds_alternative<float>(like)) return 100.5f + static_cast<float>(row);
    return "v" + std::to_string(row);
}

// One row of the plain table. The alternative held by `fallback` fixes the setting's type, and
// `get` and `set` wrap the values in a Value so that settings of different types can share one
// loop.
struct PlainSetting {
    std::string key;
    Value fallback;
    std::function<Value()> get;
    std::function<void(const Value&)> set;
};

// Pastes Name after Get and Set, so the row named SetDrivingPopup calls GetSetDrivingPopup and
// SetSetDrivingPopup. The decltype only takes the getter's return type and calls nothing; that
// type must be exactly int, float or std::string, or std::get does not compile. If a row's default
// has another type than its getter returns, std::get throws when the setter receives a value made
// from that default.
#define SETTING(key, fallback, Name)                                                          \
    PlainSetting{key, Value(fallback), [] { return Value(Level::Get##Name()); }, [](const Value& v) { \
                     Level::Set##Name(std::get<decltype(Level::Get##Name())>(v));            \
                 }}

// Every plain key, its type (by the default's type) and its default, as the save format has them.
const std::vector<PlainSetting>& PlainSettings()
{
    // Built once, on first use. A row's position decides its test value, so reordering is
    // harmless. The literal's type counts: 1.0f makes a float row and 1 an int row, and variants
    // of different types never compare equal. The key "map" has no row because GetMap picks its
    // key by Level::multiplayer; it has tests of its own below.
    static const std::vector<PlainSetting> settings{
        SETTING("deviceresolutionx", 0, DeviceResolutionX),
        SETTING("deviceresolutiony", 0, DeviceResolutionY),
        SETTING("devicerange", 0, DeviceRange),
        SETTING("devicerangemanual", 0, DeviceRangeManual),
        SETTING("gameplayresolution", 2, Resolution),
        SETTING("resolutionmanual", 0, ResolutionManual),
        SETTING("memory", 0, Memory),
        SETTING("rendermirrors", 1, RenderMirrors),
        SETTING("shadowshigh", 0, ShadowsHigh),
        SETTING("antialiasing", 1, Antialiasing),
        SETTING("drivingmode", 0, DrivingMode),
        SETTING("drivingpopup", 0, SetDrivingPopup),
        SETTING("sensitivity", 1.0f, Sensitivity),
        SETTING("gear", 0, Gear),
        SETTING("speed", 0, Speed),
        SETTING("speedlimiter", 1, SpeedLimiter),
        SETTING("simplecamera", 0, SimpleCamera),
        SETTING("camera", 0, Camera),
        SETTING("hidedashboard", 1, HideDashboard),
        SETTING("volume", 1.0f, Volume),
        SETTING("tutorial", 0, Tutorial),
        SETTING("money", 0, Money),
        SETTING("xppoints", 0, TotalXP),
        SETTING("level", 1, Level),
        SETTING("totaldistance", 0.0f, TotalDistance),
        SETTING("totaltime", 0, TotalTime),
        SETTING("totaljobsdone", 0, TotalJobsDone),
        SETTING("totalretries", 0, TotalRetries),
        SETTING("vehicle", 0, Vehicle),
        SETTING("playtimes", 0, PlayTimes),
        SETTING("firsttime", 0, FirstTime),
        SETTING("gamerated", 0, GameRated),
        SETTING("monthlyreport", 0, MonthlyReport),
        SETTING("monthlyreport_reward_current", 0, MonthlyReportCurrentReward),
        SETTING("monthlyreport_reward_previous", 0, MonthlyReportPreviousReward),
        SETTING("monthlyreport_expenses_current", 0, MonthlyReportCurrentExpenses),
        SETTING("monthlyreport_expenses_previous", 0, MonthlyReportPreviousExpenses),
        SETTING("monthlyreport_profit_current", 0, MonthlyReportCurrentProfit),
        SETTING("monthlyreport_profit_previous", 0, MonthlyReportPreviousProfit),
        SETTING("monthlyreport_summary", 0, MonthlyReportSummary),
        SETTING("savedonce", 0, SavedOnce),
        SETTING("gametime", 12.0f, GameTime),
        SETTING("gameweather", 0, Weather),
        SETTING("has_trailer", 0, Trailer),
        SETTING("fatigue_seconds", 0, Fatigue),
        SETTING("job_cargo", 0, JobCargo),
        SETTING("job_dest_city", 0, JobDestCity),
        SETTING("job_dest_company", 0, JobDestCompany),
        SETTING("job_reward", 0, JobReward),
        SETTING("job_distance", 0.0f, JobDistance),
        SETTING("jobtype", 0, JobType),
        SETTING("jobremainingtimer", 0, RemainingJobTimer),
        SETTING("trailer_health", 100.0f, TrailerCargoHealth),
        SETTING("job_cargo_damage", 100.0f, JobCargoDamage),
        SETTING("jobtimer", 0, JobTimer),
        SETTING("mpusername", std::string("Player"), MPUsername),
        SETTING("mpmap", std::string("0"), MultiplayerMap),
        SETTING("fblogin", 0, FbLogin),
        SETTING("fbshared", 0, FbShared),
        SETTING("fblike", 0, FbLiked),
        SETTING("youtubesubscribed", 0, YoutubeSubscribed),
        SETTING("instagram", 0, Instagram),
        SETTING("rewardvideo", 0, RewardVideo),
        SETTING("fbuserid", std::string(), FBUserID),
        SETTING("jobtimed", 0, JobTimed),
        SETTING("testmode", 0, TestMode),
        SETTING("trailer_damage", 0, TrailerDamage),
        SETTING("googlelogin", 0, GoogleLogin),
        SETTING("fbscoreshared", 0, FbScoreShared),
        SETTING("fbname", std::string(), FBName),
        SETTING("fbemail", std::string(), FBEmail),
        SETTING("mpvehicle", 0, MultiplayerVehicle),
    };
    return settings;
}

// Like PlainSetting, but the stored key is `stem` followed directly by the truck's id. A
// separator, where there is one, belongs to the stem, as in "fuel_left_".
struct TruckSetting {
    std::string stem;
    Value fallback;
    std::function<Value(int id)> get;
    std::function<void(int id, const Value&)> set;
};

// The 0 in the decltype is a dummy id: the call is never evaluated and only supplies the return
// type.
#define TRUCK_SETTING(stem, fallback, Name)                                                   \
    TruckSetting{stem, Value(fallback), [](int id) { return Value(Level::Get##Name(id)); },  \
                 [](int id, const Value& v) { Level::Set##Name(id, std::get<decltype(Level::Get##Name(0))>(v)); }}

const std::vector<TruckSetting>& TruckSettings()
{
    static const std::vector<TruckSetting> settings{
        TRUCK_SETTING("vehiclepurchased", 0, PurchasedVehicle),
        TRUCK_SETTING("truckdistance", 0.0f, TruckDistance),
        TRUCK_SETTING("fuel_left_", -1.0f, Fuel),
        TRUCK_SETTING("vehicle_damage", 0, VehicleDamage),
        TRUCK_SETTING("vehiclepaint", 0, VehiclePaint),
        TRUCK_SETTING("vehiclewheelsf", 0, VehicleWheelsF),
        TRUCK_SETTING("vehiclewheelsr", 0, VehicleWheelsR),
        TRUCK_SETTING("vehicleantenna", -1, VehicleAntenna),
        TRUCK_SETTING("vehiclebeacon", -1, VehicleBeacon),
        TRUCK_SETTING("vehicleexhaust", -1, VehicleExhaust),
        TRUCK_SETTING("vehiclebullbar", -1, VehicleBullbar),
        TRUCK_SETTING("vehicleframecover", -1, VehicleFramecover),
        TRUCK_SETTING("vehiclegrillleds", -1, VehicleGrillLeds),
        TRUCK_SETTING("vehicletopbar", -1, VehicleTopBar),
        TRUCK_SETTING("vehiclesmallflags", -1, VehicleSmallFlags),
        TRUCK_SETTING("vehiclebigflags", -1, VehicleBigFlags),
        TRUCK_SETTING("vehicleblowoff", -1, VehicleBlowoff),
        TRUCK_SETTING("vehiclenameplate", std::string(), VehicleNameplate),
    };
    return settings;
}

// googletest builds a new fixture object for each test, so the constructor runs before every test
// body and the destructor after it. The reset on the way out keeps a mode set by one test, such as
// Level::multiplayer, from reaching tests that do not use this fixture.
class LevelTest : public ::testing::Test {
protected:
    LevelTest()
    {
        StoredSettings::UseInMemory();
        Level::ResetForTests();
    }
    ~LevelTest() override { Level::ResetForTests(); }
};

TEST_F(LevelTest, AFreshStoreYieldsEveryDefaultWithoutWritingIt)
{
    // The checks do not stop at the first failure, so the key is streamed into each message to
    // tell which row broke.
    for (const PlainSetting& setting : PlainSettings()) {
        EXPECT_EQ(setting.get(), setting.fallback) << setting.key;
        EXPECT_FALSE(Store().HasKey(setting.key)) << setting.key << ": a get must not store the default";
    }
    for (const TruckSetting& setting : TruckSettings()) {
        // The first id, one in the middle and the last: with 41 trucks the ids run from 0 to 40.
        for (int id : {0, 7, Level::total_trucks - 1}) {
            EXPECT_EQ(setting.get(id), setting.fallback) << setting.stem << id;
        }
    }
    // Multiplayer is 0 after the fixture's reset, so this is the default of the single-player key.
    EXPECT_EQ(Level::GetMap(), "0");
}

TEST_F(LevelTest, EverySettingKeepsItsOwnValueUnderItsOwnKeyAndType)
{
    const auto& settings = PlainSettings();
    // All set first, so two accessors sharing a key would overwrite each other.
    for (size_t row = 0; row < settings.size(); ++row) {
        settings[row].set(Distinct(settings[row].fallback, static_cast<int>(row)));
    }
    for (size_t row = 0; row < settings.size(); ++row) {
        // Recomputed from the same row number as in the first loop. Row 4, "gameplayresolution",
        // expects 104, and row 12, "sensitivity", expects 112.5f. Such values also mean that a
        // setter which clamped its input would fail here.
        const Value expected = Distinct(settings[row].fallback, static_cast<int>(row));
        // The raw read proves the setter's key and type; the getter check after it proves that
        // reading uses the same key. Without the raw read, a getter and setter sharing a misspelt
        // key would pass.
        EXPECT_EQ(ReadStored(settings[row].key, expected), expected) << settings[row].key;
        EXPECT_EQ(settings[row].get(), expected) << settings[row].key;
    }
}

TEST_F(LevelTest, GetsReadWhatTheStoreHoldsNow)
{
    // Other writers (New game's clearing of the store, say) must be seen at once: nothing is cached.
    const auto& settings = PlainSettings();
    for (size_t row = 0; row < settings.size(); ++row) {
        settings[row].set(Distinct(settings[row].fallback, static_cast<int>(row)));
        // The offset of 1000 is larger than the table, so no changed value equals one set by any
        // row: row 4 is set to 104 and then becomes 1104.
        const Value changed = Distinct(settings[row].fallback, static_cast<int>(row) + 1000);
        // Goes straight to the store, past the setter. A getter that remembered the last set value
        // would still return 104 for row 4.
        WriteStored(settings[row].key, changed);
        EXPECT_EQ(settings[row].get(), changed) << settings[row].key;
    }
    // Removal must be seen at once as well: with every key gone, each getter has to fall back to
    // its default again.
    Store().DeleteAll();
    for (const PlainSetting& setting : settings) EXPECT_EQ(setting.get(), setting.fallback) << setting.key;
}

TEST_F(LevelTest, EveryTruckSettingIsKeptPerTruck)
{
    const auto& settings = TruckSettings();
    for (size_t row = 0; row < settings.size(); ++row) {
        const Value value = Distinct(settings[row].fallback, static_cast<int>(row));
        settings[row].set(7, value);
        EXPECT_EQ(ReadStored(settings[row].stem + "7", value), value) << settings[row].stem;
        EXPECT_EQ(settings[row].get(7), value) << settings[row].stem;
        // 17 ends in the 7 that was written and 70 begins with it, so a key that mixed up or cut
        // off digits would show here. 70 lies beyond the last truck, yet the getter must still
        // answer with the default.
        EXPECT_EQ(settings[row].get(17), settings[row].fallback) << settings[row].stem << ": another truck";
        EXPECT_EQ(settings[row].get(70), settings[row].fallback) << settings[row].stem << ": another truck";
    }
}

// A key written out in full and the call that must create it. Unlike the tables, which join stem
// and id in the test, these rows spell out the exact result.
struct KeyCase {
    std::string expectedKey;
    std::function<void()> write;
};

TEST_F(LevelTest, KeysAreTheStemAndThePlainDecimalId)
{
    const std::vector<KeyCase> cases{
        {"vehiclepaint7", [] { Level::SetVehiclePaint(7, 3); }},
        {"vehiclepaint40", [] { Level::SetVehiclePaint(40, 3); }},
        {"vehiclepurchased0", [] { Level::SetPurchasedVehicle(0, 1); }},
        {"fuel_left_7", [] { Level::SetFuel(7, 250.0f); }},
        {"vehicle_damage12", [] { Level::SetVehicleDamage(12, 40); }},
        {"truckdistance7", [] { Level::SetTruckDistance(7, 12.5f); }},
        {"vehiclenameplate3", [] { Level::SetVehicleNameplate(3, "B 123"); }},
        {"vehicle_pos_x", [] { Level::SetVehiclePos(1, 2, 3); }},
        {"vehicle_pos_y", [] { Level::SetVehiclePos(1, 2, 3); }},
        {"vehicle_pos_z", [] { Level::SetVehiclePos(1, 2, 3); }},
        {"vehicle_rot_y", [] { Level::SetVehicleRot(0, 90, 0); }},
        {"trailer_pos_z", [] { Level::SetTrailerPos(4, 5, 6); }},
        {"trailer_rot_x", [] { Level::SetTrailerRot(10, 20, 30); }},
    };
    for (const KeyCase& keyCase : cases) {
        // Clears the previous case's keys. The three vehicle_pos rows make the same call, which
        // writes all three axes, so without this the later two would pass on leftovers.
        Store().DeleteAll();
        keyCase.write();
        EXPECT_TRUE(Store().HasKey(keyCase.expectedKey)) << keyCase.expectedKey;
    }
}

TEST_F(LevelTest, TheDrivenDistanceIsReadWithAFloatIdUnderTheIntKey)
{
    // Written under the int form of the key without going through Level, so the float getter has
    // to arrive at that same text by itself.
    Store().SetFloat("truckdistance7", 321.5f);
    Store().SetFloat("truckdistance40", 9.0f);
    EXPECT_EQ(Level::GetTruckDistance(7.0f), 321.5f);
    EXPECT_EQ(Level::GetTruckDistance(40.0f), 9.0f);
    EXPECT_EQ(Level::GetTruckDistance(17.0f), 0.0f);
    // The float id must be turned into a whole number before it becomes text: std::to_string(7.0f)
    // would give "7.000000" and the key would miss the saved value.
    EXPECT_EQ(Level::TruckKey("truckdistance", 7.0f), "truckdistance7");
    EXPECT_EQ(Level::TruckKey("truckdistance", 0.0f), "truckdistance0");
}

TEST_F(LevelTest, PositionsAndRotationsAreThreeFloatKeys)
{
    // With nothing stored, each component falls back to 0.
    EXPECT_EQ(Level::GetVehiclePos(), Vector3(0, 0, 0));
    EXPECT_EQ(Level::GetTrailerRot(), Vector3(0, 0, 0));
    // Every component is different and exactly representable as a float, so swapped axes, or a
    // vehicle key used for the trailer, would fail an exact comparison.
    Level::SetVehiclePos(1.5f, -2.0f, 300.25f);
    Level::SetVehicleRot(0.0f, 270.0f, 5.0f);
    Level::SetTrailerPos(7.0f, 8.0f, 9.0f);
    Level::SetTrailerRot(10.0f, 20.0f, 30.0f);
    EXPECT_EQ(Level::GetVehiclePos(), Vector3(1.5f, -2.0f, 300.25f));
    EXPECT_EQ(Level::GetVehicleRot(), Vector3(0.0f, 270.0f, 5.0f));
    EXPECT_EQ(Level::GetTrailerPos(), Vector3(7.0f, 8.0f, 9.0f));
    EXPECT_EQ(Level::GetTrailerRot(), Vector3(10.0f, 20.0f, 30.0f));
    // Reads single components from the store to prove the key of each axis, which the round trip
    // through Level alone would not show.
    EXPECT_EQ(Store().GetFloat("vehicle_pos_z", 0.0f), 300.25f);
    EXPECT_EQ(Store().GetFloat("trailer_rot_y", 0.0f), 20.0f);
}

TEST_F(LevelTest, SinglePlayerMapsLiveUnderMap)
{
    Level::SetMap("14");
    EXPECT_EQ(Store().GetString("map", "<missing>"), "14");
    // A single-player save must leave the online key untouched, which is why GetMultiplayerMap
    // still gives its default below.
    EXPECT_FALSE(Store().HasKey("mpmap"));
    EXPECT_EQ(Level::GetMap(), "14");
    EXPECT_EQ(Level::GetMultiplayerMap(), "0");
}

TEST_F(LevelTest, EveryOnlineModeKeepsItsMapUnderMpmap)
{
    for (int mode : {1, 2}) {
        // Without this the second pass would find "road_a" left under "mpmap" by the first, and
        // the check for the default "0" would fail.
        Store().DeleteAll();
        // The mode must be set before each SetMap or GetMap call, because it decides at that
        // moment which key is used. Here 0 sends "3" to "map" before the switch to an online mode.
        Level::multiplayer = 0;
        Level::SetMap("3");
        Level::multiplayer = mode;
        EXPECT_EQ(Level::GetMap(), "0") << "mode " << mode << ": the online map, not the saved one";
        Level::SetMap("road_a");
        EXPECT_EQ(Level::GetMap(), "road_a") << "mode " << mode;
        EXPECT_EQ(Level::GetMultiplayerMap(), "road_a") << "mode " << mode;
        EXPECT_EQ(Store().GetString("map", "<missing>"), "3") << "mode " << mode << ": the save is untouched";
        // Back in single player the same getter returns the earlier "3", so neither map has
        // overwritten the other.
        Level::multiplayer = 0;
        EXPECT_EQ(Level::GetMap(), "3") << "mode " << mode;
    }
}

TEST_F(LevelTest, TheModeFieldsStartAsAFreshProcessHasThem)
{
    EXPECT_EQ(Level::total_trucks, 41);
    EXPECT_EQ(Level::total_trailers, 11);
    // Each field gets a value other than 0 first, so one that ResetForTests forgot would keep it
    // and fail below. The other tests rely on this reset for their starting mode.
    Level::loadGame = 1;
    Level::multiplayer = 2;
    Level::showads = 1;
    Level::host = 1;
    Level::from_city = 4;
    Level::dest_city = 9;
    Level::cargo_id = 3;
    Level::reward = 5000;
    Level::ResetForTests();
    // The list copies the fields when the loop starts, so it has to come after the reset.
    for (int field : {Level::loadGame, Level::multiplayer, Level::showads, Level::host, Level::from_city,
                      Level::dest_city, Level::cargo_id, Level::reward}) {
        EXPECT_EQ(field, 0);
    }
}

} // namespace
