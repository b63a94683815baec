/*
 * Plays the loaded menu through what it does for a career: starting one afresh, continuing one,
 * handing over to the loading scene, choosing a truck and saving to the cloud. A test loads the
 * menu, writes values through Level or the settings store, calls the menu and reads the results
 * back. StartGame and Continue both begin a hand-over, and further calls are ignored while it
 * runs, so trying several careers takes a new world for each.
 */
#include "MainMenuFixture.h"

#include "menus/Cities.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/gameservices/GameServices.h"
#include "platform/ui/Sprite.h"

#include <algorithm>
#include <optional>
#include <set>

namespace {

SettingsStore& Store() { return StoredSettings::Current(); }

// Sorts the stored values into those kept, those erased and those written anew. Another value that
// must survive needs a line in the first group, or its loss goes unnoticed here.
TEST_F(MainMenuFixture, NewGameKeepsTheSetUpAndTheTrucksAndStartsTheCareerAfresh)
{
    MainMenu& menu = world.Load();
    // What survives, with values that are no defaults.
    Level::SetDrivingMode(2);
    Level::SetSensitivity(0.8f);
    Level::SetDeviceRange(3);
    Level::SetGear(1);
    Level::SetSpeed(1);
    Level::SetVolume(0.4f);
    Level::SetSimpleCamera(1);
    Level::SetDeviceRangeManual(1);
    Level::SetResolution(0);
    Level::SetResolutionManual(1);
    Level::SetSpeedLimiter(0);
    Level::SetAntialiasing(0);
    Level::SetShadowsHigh(1);
    Level::SetDeviceResolutionX(1600);
    Level::SetDeviceResolutionY(900);
    Level::SetMPUsername("Trucker");
    Store().SetInt("screenshot", 7);
    Level::SetFirstTime(1);
    Level::SetRenderMirrors(0);
    Level::SetMemory(2048);
    // Stored as not owned, so the 1 read back at the end shows that StartGame gives this truck.
    Level::SetPurchasedVehicle(0, 0);
    Level::SetPurchasedVehicle(5, 1);
    Level::SetPurchasedVehicle(27, 1);
    // What goes.
    Level::SetMoney(55000);
    Level::SetTotalXP(999);
    Level::SetLevel(7);
    Level::SetSavedOnce(1);
    Store().SetString("lang", "German");
    Level::SetPlayTimes(12);
    Level::SetGameRated(1);
    Level::SetMap("14");
    Level::SetMultiplayerMap("3");
    Level::SetFbLogin(1);
    Level::SetVehicleAntenna(3, 2);
    Level::SetTruckDistance(5, 1234.5f);
    Level::SetVehiclePaint(1, 9);
    Level::SetVehiclePaint(27, 1);
    Level::SetVehiclePaint(40, 2);
    Store().SetInt("promo_counter", 2);

    menu.StartGame();

    EXPECT_EQ(Level::GetDrivingMode(), 2);
    EXPECT_FLOAT_EQ(Level::GetSensitivity(), 0.8f);
    EXPECT_EQ(Level::GetDeviceRange(), 3);
    EXPECT_EQ(Level::GetGear(), 1);
    EXPECT_EQ(Level::GetSpeed(), 1);
    EXPECT_FLOAT_EQ(Level::GetVolume(), 0.4f);
    EXPECT_EQ(Level::GetSimpleCamera(), 1);
    EXPECT_EQ(Level::GetDeviceRangeManual(), 1);
    EXPECT_EQ(Level::GetResolution(), 0);
    EXPECT_EQ(Level::GetResolutionManual(), 1);
    EXPECT_EQ(Level::GetSpeedLimiter(), 0);
    EXPECT_EQ(Level::GetAntialiasing(), 0);
    EXPECT_EQ(Level::GetShadowsHigh(), 1);
    EXPECT_EQ(Level::GetDeviceResolutionX(), 1600) << "else the settings screen sizes a zero screen";
    EXPECT_EQ(Level::GetDeviceResolutionY(), 900);
    EXPECT_EQ(Level::GetMPUsername(), "Trucker");
    EXPECT_EQ(Store().GetInt("screenshot", 0), 7) << "else old photos are overwritten";
    EXPECT_EQ(Level::GetFirstTime(), 1) << "else the next menu load resets sensitivity and volume";
    EXPECT_EQ(Level::GetRenderMirrors(), 0);
    EXPECT_EQ(Level::GetMemory(), 2048);

    // Looks for the keys and not the values, since a getter would hide a missing key behind its
    // default. vehicleantenna3 belongs to truck 3: the truck number is part of the key.
    for (const char* gone : {"xppoints", "level", "savedonce", "lang", "playtimes", "gamerated", "mpmap", "fblogin",
                             "vehicleantenna3", "promo_counter"}) {
        EXPECT_FALSE(Store().HasKey(gone)) << gone;
    }
    EXPECT_EQ(Level::GetMoney(), 10000);
    EXPECT_EQ(Level::GetPurchasedVehicle(0), 1) << "truck 0 is owned whatever it was";
    EXPECT_EQ(Level::GetPurchasedVehicle(5), 1);
    EXPECT_EQ(Level::GetPurchasedVehicle(27), 1);
    EXPECT_EQ(Level::GetPurchasedVehicle(6), 0);
    EXPECT_EQ(Level::GetVehiclePaint(1), 5);
    EXPECT_EQ(Level::GetVehiclePaint(27), 4);
    EXPECT_EQ(Level::GetVehiclePaint(40), 4);
    EXPECT_FLOAT_EQ(Level::GetTruckDistance(5), 0.0f);
    // The 14 stored above is overwritten, not merely erased: without the key the "?" fallback
    // would come back.
    EXPECT_EQ(Store().GetString("map", "?"), "0") << "no city picked: map 0";
    ASSERT_TRUE(menu.cities);
    EXPECT_EQ(menu.cities->curr_city, 0);
}

TEST_F(MainMenuFixture, NewGameStartsAtThePickedCity)
{
    MainMenu& menu = world.Load();
    menu.cities->curr_city = 14;
    menu.StartGame();
    EXPECT_EQ(Store().GetString("map", "?"), "14");
}

// The two corrections are independent: without a saved career the money goes from 3000 to 10000,
// and without truck 27 its paint goes from 9 to 4. {0, 0} gets both and {1, 1} neither.
TEST(MainMenuContinueTest, ContinueFillsInAnUnsavedCareerAndTruck27sPaint)
{
    struct Case {
        int savedOnce, owns27;
        int money, paint27;
    };
    for (const Case c : {Case{0, 0, 10000, 4}, Case{0, 1, 10000, 9}, Case{1, 0, 3000, 4}, Case{1, 1, 3000, 9}}) {
        StoredSettings::UseInMemory();
        // Built inside the loop, after the store is replaced, so the menu loads over the new store
        // and the hand-over begun by Continue ends with its world.
        MenuWorld world;
        MainMenu& menu = world.Load();
        Level::SetSavedOnce(c.savedOnce);
        Level::SetPurchasedVehicle(27, c.owns27);
        Level::SetMoney(3000);
        Level::SetVehiclePaint(27, 9);
        Level::SetTotalXP(77);
        menu.Continue();
        EXPECT_EQ(Level::GetMoney(), c.money) << c.savedOnce << c.owns27;
        EXPECT_EQ(Level::GetVehiclePaint(27), c.paint27) << c.savedOnce << c.owns27;
        EXPECT_EQ(Level::GetTotalXP(), 77) << "the career goes on";
        EXPECT_EQ(Level::loadGame, 1);
    }
}

TEST_F(MainMenuFixture, TheHandOverFadesToBlackAndSilenceThenLoadsTheLoadingSceneOnce)
{
    MainMenu& menu = world.Load();
    world.engine.RunFrames(3); // within the opening fade: the hand-over takes the overlay over
    ScopedLogCapture log;
    menu.StartGame();
    // The first StartGame set the money to 10000. A second would do so again, and so would
    // Continue on this unsaved career, so the 500 still there shows that neither took effect.
    Level::SetMoney(500);
    menu.StartGame(); // ignored: the first one is handing over
    menu.Continue();
    EXPECT_EQ(Level::GetMoney(), 500);

    const Ref<ui::Sprite> overlay = menu.transition;
    ASSERT_TRUE(overlay);
    // Read as the loading scene replaces the menu, before the menu's objects go.
    std::optional<float> alphaAtLoad, volumeAtLoad;
    SceneLoader& loader = world.engine.Module<SceneLoader>();
    // Waits until LoadGameplay is among the scenes and then reads the two values; after that the
    // early return keeps a later load, such as that of the drive, from overwriting them.
    const int listener = loader.AddSingleLoadListener([&] {
        if (alphaAtLoad || !Scenes::Find("LoadGameplay")) return;
        if (overlay) alphaAtLoad = overlay->alpha;
        volumeAtLoad = AudioListener::Volume();
    });
    // The alpha may stay level but must not fall, so a fade that started over from clear would
    // fail. The limit of 200 frames ends the wait if the loading scene does not come.
    float lastAlpha = 0;
    // The loading scene goes straight on to the drive, so the menu's overlay lives until then.
    for (int frame = 0; frame < 200 && overlay && !volumeAtLoad; ++frame) {
        ASSERT_TRUE(overlay->Owner().ActiveSelf()) << "frame " << frame << ": the fade is seen to its end";
        EXPECT_GE(overlay->alpha, lastAlpha) << "frame " << frame;
        lastAlpha = overlay->alpha;
        world.engine.RunFrame();
    }
    // The listener writes to locals of this test, so it has to go before they do.
    loader.RemoveSingleLoadListener(listener);
    ASSERT_TRUE(volumeAtLoad.has_value()) << "the loading scene never came";
    ASSERT_TRUE(alphaAtLoad.has_value());
    EXPECT_FLOAT_EQ(*alphaAtLoad, 1.0f) << "black when the menu goes";
    EXPECT_FLOAT_EQ(*volumeAtLoad, 0.0f) << "and silent";
    // Counts the load messages, searching on from one character past the last find. A single one
    // means the two ignored calls started no load of their own.
    size_t loads = 0;
    for (size_t at = log.Text().find("scene 'LoadGameplay' loaded"); at != std::string::npos;
         at = log.Text().find("scene 'LoadGameplay' loaded", at + 1)) {
        ++loads;
    }
    EXPECT_EQ(loads, 1u);
    EXPECT_EQ(Level::loadGame, 1);
}

TEST(MainMenuChooserTest, TheChooserShowsTheCurrentTruckAndStepsThroughTheOwnedOnes)
{
    struct Case {
        std::set<int> owned;
        int current;
        int shown;     // the first truck on show
        int position;  // its place in the list; -1 when it is not in it
        int forward;   // after one step forward from there
        int back;      // or one step back
    };
    // Trucks above 37 are not listed even when owned, so {0, 38, 39, 40} behaves like {0}. Current
    // truck 5 or 39 is shown even when it is not listed, at position -1: from there, with {0, 5,
    // 12}, forward gives the first truck, 0, and back the last, 12. Truck 57 is replaced by truck
    // 0. Steps wrap, so back from 0 gives 12. With one listed truck or none a step changes
    // nothing.
    const Case cases[] = {
        {{0}, 5, 5, -1, 5, 5},           {{0}, 39, 39, -1, 39, 39},          {{0}, 57, 0, 0, 0, 0},
        {{0, 5, 12}, 5, 5, 1, 12, 0},    {{0, 5, 12}, 39, 39, -1, 0, 12},    {{0, 5, 12}, 57, 0, 0, 5, 12},
        {{0, 38, 39, 40}, 5, 5, -1, 5, 5}, {{0, 38, 39, 40}, 39, 39, -1, 39, 39}, {{0, 38, 39, 40}, 57, 0, 0, 0, 0},
        {{}, 5, 5, -1, 5, 5},            {{}, 39, 39, -1, 39, 39},           {{}, 57, 0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        // This is the argument of ChangeTruck: 1 steps forward, 0 back. A step changes the current
        // truck, so each direction begins with a new store and world.
        for (int next : {1, 0}) {
            std::string what = "owned {";
            for (int id : c.owned) what += std::to_string(id) + " ";
            what += "}, current " + std::to_string(c.current) + (next == 1 ? ", forward" : ", back");
            StoredSettings::UseInMemory();
            MenuWorld world;
            MainMenu& menu = world.Load();
            for (int id : c.owned) Level::SetPurchasedVehicle(id, 1);
            Level::SetVehicle(c.current);
            Level::SetMultiplayerMap("7");

            menu.SpawnFirstTruck();
            std::vector<int> expectedList;
            for (int id : c.owned) {
                if (id <= 37) expectedList.push_back(id);
            }
            EXPECT_EQ(menu.owned_trucks, expectedList) << what;
            EXPECT_EQ(menu.totVehicles, static_cast<int>(expectedList.size())) << what;
            EXPECT_EQ(Level::GetMultiplayerMap(), "0") << what;
            ASSERT_TRUE(menu.spawned_truck) << what;
            EXPECT_EQ(menu.spawned_truck->name, "truck" + std::to_string(c.shown)) << what;
            EXPECT_EQ(Level::GetVehicle(), c.shown) << what;
            EXPECT_EQ(menu.currVehicle, c.position) << what;
            ASSERT_TRUE(menu.multiplayer_truck_choose_camera);
            EXPECT_TRUE(menu.multiplayer_truck_choose_camera->IsActiveAndEnabled()) << what;
            const Vector3 spawn = menu.multiplayer_truck_choose_spawn->transform().Position();
            EXPECT_LT((menu.spawned_truck->transform().Position() - spawn).Magnitude(), 1e-3f) << what;

            const Ref<SceneObject> first = menu.spawned_truck;
            menu.ChangeTruck(next);
            world.engine.RunFrame();
            const int expected = next == 1 ? c.forward : c.back;
            ASSERT_TRUE(menu.spawned_truck) << what;
            EXPECT_EQ(menu.spawned_truck->name, "truck" + std::to_string(expected)) << what;
            EXPECT_EQ(Level::GetVehicle(), expected) << what;
            // With one listed truck or none the same model stays, so its removal is checked just
            // where there is another truck to step to.
            if (menu.totVehicles > 1) {
                EXPECT_FALSE(first) << what << ": the old model goes";
            }
        }
    }
}

// The chooser's camera stays on over panels 8 and 11 and must be off again on panel 0. Getting
// there takes two Back calls: 11 to 8, then 8 to 0.
TEST_F(MainMenuFixture, BackOnTheMainPanelTheOrbitingCameraIsSeenAgain)
{
    MainMenu& menu = world.Load();
    ASSERT_TRUE(menu.multiplayer_truck_choose_camera);
    EXPECT_FALSE(menu.multiplayer_truck_choose_camera->IsActiveAndEnabled()) << "no chooser at the start";
    menu.SpawnFirstTruck();
    menu.SetPanel(8);
    EXPECT_TRUE(menu.multiplayer_truck_choose_camera->IsActiveAndEnabled());
    menu.SetPanel(11);
    EXPECT_TRUE(menu.multiplayer_truck_choose_camera->IsActiveAndEnabled()) << "the room menu stands over the chooser";
    menu.Back();
    menu.Back();
    EXPECT_EQ(menu.currentPanel, 0);
    EXPECT_FALSE(menu.multiplayer_truck_choose_camera->IsActiveAndEnabled());
}

// The record is 96 bytes of fixed layout followed by 41 digits, one for each truck from 0 to 40. A
// field moved, added or changed in size shows here as a different text or length.
TEST_F(MainMenuFixture, TheCloudRecordMatchesItsLayoutByteForByte)
{
    world.Load();
    Level::SetVehicle(7);
    Level::SetVehiclePos(1.5f, -2, 300.25f);
    Level::SetVehicleRot(0, 90, 0);
    Level::SetTrailer(1);
    Level::SetTrailerPos(1, 2, 3);
    Level::SetTrailerRot(0, 180, 0);
    Level::SetJobCargo(14);
    Level::SetJobDestCity(3);
    Level::SetJobDestCompany(2);
    Level::SetJobReward(4500);
    Level::SetJobDistance(12.5f);
    Level::SetTotalDistance(1000.5f);
    Level::SetTotalTime(3600);
    Level::SetFatigue(120);
    Level::SetGameTime(13.5f);
    Level::SetWeather(2);
    Level::SetPurchasedVehicle(0, 1);
    Level::SetPurchasedVehicle(5, 1);
    Level::SetPurchasedVehicle(40, 1);
    Level::SetPurchasedVehicle(27, 2); // not a 1: not owned, and still one digit

    const std::string golden = "070000000000c03f000000c000209643000000000000b442"
                               "00000000010000000000803f000000400000404000000000"
                               "00003443000000000e000000030000000200000094110000"
                               "0000484100207a44100e0000780000000000584102000000";
    // The 1s stand at positions 0, 5 and 40, the trucks stored as owned above; position 27 holds a
    // 0 because its stored value is 2.
    const std::string owned = "10000100000000000000000000000000000000001";
    const std::vector<std::uint8_t> record = MainMenu::CloudRecord();
    // Stops the test on a wrong size, since the code below reads 96 bytes and goes on from there.
    ASSERT_EQ(record.size(), 96u + 41u);
    std::string hex;
    for (size_t i = 0; i < 96; ++i) {
        static const char* digits = "0123456789abcdef";
        hex += digits[record[i] >> 4];
        hex += digits[record[i] & 15];
    }
    EXPECT_EQ(hex, golden);
    EXPECT_EQ(std::string(record.begin() + 96, record.end()), owned);
}

TEST_F(MainMenuFixture, SaveToCloudCommitsTheRecordToTheServicesSavedGames)
{
    MainMenu& menu = world.Load();
    // Ninety seconds of play. The saved game counts ten million ticks to the second, so 90 x
    // 10,000,000 = 900,000,000 is expected.
    Level::SetTotalTime(90);
    // A fixed clock lets the whole description be compared, padding included: second 5 is written
    // as 05.
    Device::SetLocalNow({2026, 12, 24, 18, 30, 5});
    menu.SaveToCloud();
    const auto save = GameServices::Current().StoredSavedGame(MainMenu::CloudSaveName);
    ASSERT_TRUE(save.has_value());
    EXPECT_EQ(save->data, MainMenu::CloudRecord());
    EXPECT_EQ(save->playedTimeTicks, 90LL * 10'000'000);
    EXPECT_EQ(save->description, "Saved game at 2026-12-24 18:30:05");
}

} // namespace
