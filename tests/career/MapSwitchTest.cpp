/*
 * Runs whole map switches on the game's own content and checks what they do to the screen, clock,
 * truck, trailer, traffic, jobs, store and memory. BeginSwitchMap sets switching_map while the
 * cover comes up; then switchmap_running is set while the maps are exchanged, and the fades go on
 * after it clears. Most tests use SwitchTo, whose callback runs after the task has begun but
 * before the new map is there; others step through the phases by hand. Level's mode, the clock and
 * the pause flag are shared state, so a test that changes them puts them back.
 */
#include "tests/career/MapSwitchFixture.h"

#include "career/City.h"
#include "career/Company.h"
#include "career/MapNames.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/physics/SwingTwistJoint.h"
#include "platform/pool/ObjectPool.h"
#include "platform/pool/Pools.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"
#include "tests/platform/store/KillingVfs.h"
#include "tests/platform/store/TempFolder.h"
#include "traffic/AI_Traffic.h"
#include "truck/TouchSteeringWheel.h"
#include "truck/VehicleController.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <csignal>
#include <optional>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* Amsterdam = "0";
constexpr const char* A1 = "a1"; // Amsterdam to Bruxelles; its entry 0 lies at the Amsterdam end
// Tolerance for values that the switch sets outright, as opposed to those that physics has moved
// since.
constexpr float Exact = 1e-4f;

// The heading in degrees. Compare two of them through Math::DeltaAngle, because 359.9 and 0.1 are
// nearly the same heading but far apart as numbers.
float Yaw(const Transform& transform) { return transform.EulerAngles().y; }

TEST_F(MapSwitchTest, ASwitchCoversTheScreenSilencesAndComesBackOnTheNewMap)
{
    // A volume other than 1 shows at the end that the player's own setting comes back and not
    // simply full volume.
    Level::SetVolume(0.8f);
    MainGameplay& main = StartOn(Amsterdam);
    // Switched on so that the check below sees BeginSwitchMap turn it off.
    main.vehicle->cruiseControl = true;
    ScopedLogCapture log;

    main.BeginSwitchMap(A1, 0);
    EXPECT_FALSE(main.vehicle->cruiseControl);
    EXPECT_FALSE(main.steering_wheel->visible);
    EXPECT_TRUE(main.transition->ActiveSelf());
    EXPECT_TRUE(main.loading_label->Owner().ActiveSelf());
    EXPECT_TRUE(main.spinn_wheel);
    EXPECT_TRUE(main.spinningwheel->ActiveSelf());
    EXPECT_EQ(main.total_maps_switch, 1);
    const ui::Widget& cover = *main.transition->GetComponent<ui::Widget>();
    EXPECT_NE(main.transition->GetComponent<ui::Sprite>(), nullptr) << "the cover is a picture, drawn";
    const float wheelAngle = main.spinningwheel->transform().LocalEulerAngles().z;
    RunFrames(70, [] { return false; }); // a little over a second: covered, silent, still pending
    EXPECT_TRUE(main.switching_map);
    EXPECT_FLOAT_EQ(cover.alpha, 1);
    const ui::PixelRect screen = ui::UiSystem::Current().ScreenArea();
    EXPECT_EQ(cover.ScreenRect().width, screen.width) << "the cover hides the whole screen";
    EXPECT_EQ(cover.ScreenRect().height, screen.height);
    EXPECT_FLOAT_EQ(main.loading_label->alpha, 1);
    EXPECT_EQ(AudioListener::Volume(), 0.0f);

    // The first phase ends here: the screen is covered, and the task that exchanges the maps
    // begins.
    ASSERT_TRUE(RunFrames(SwitchFrameBudget, [&] { return main.switchmap_running; }));
    EXPECT_EQ(Clock::Scale(), 0.0f);
    // Read when the clock already stands at 0, then compared three frames later, so a wheel driven
    // by scaled time would fail.
    const float stillAngle = main.spinningwheel->transform().LocalEulerAngles().z;
    RunFrame();
    RunFrame();
    RunFrame();
    EXPECT_NE(main.spinningwheel->transform().LocalEulerAngles().z, stillAngle) << "the wheel turns while time stands still";
    EXPECT_NE(stillAngle, wheelAngle);
    // The end of the task is not the end of the cover. Label and wheel are still active at this
    // point and go during the frames that run further down.
    ASSERT_TRUE(RunFrames(SwitchFrameBudget, [&] { return !main.switchmap_running; }));
    EXPECT_TRUE(main.loading_label->Owner().ActiveSelf()) << "the loading text fades out";
    EXPECT_TRUE(main.spinningwheel->ActiveSelf()) << "the wheel goes with it";
    EXPECT_TRUE(log.Contains("switched to map a1 at entry 0")) << log.Text();
    EXPECT_NE(Scenes::Find("Maps/Highways/highway_a1"), nullptr);
    EXPECT_EQ(Scenes::Find("Maps/Cities/Amsterdam"), nullptr);
    // Only map scenes are exchanged; Showroom and Gameplay stay loaded throughout.
    EXPECT_NE(Scenes::Find("Showroom"), nullptr);
    EXPECT_NE(Scenes::Find("Gameplay"), nullptr);

    // Volume and cover are checked only after these frames, since right after the switch they are
    // still on their way back.
    RunFrames(40, [] { return false; });
    EXPECT_FALSE(main.transition->ActiveSelf());
    EXPECT_FALSE(main.loading_label->Owner().ActiveSelf());
    EXPECT_FALSE(main.spinn_wheel);
    EXPECT_FALSE(main.spinningwheel->ActiveSelf());
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.8f);
    EXPECT_FALSE(main.steering_wheel->visible) << "only the steering-wheel mode shows the touch wheel";

    // Driving mode 2 is the steering-wheel mode. The first switch could only show the touch wheel
    // staying hidden; this one shows it being brought back.
    Level::SetDrivingMode(2);
    ASSERT_TRUE(SwitchTo(main, Amsterdam, 0));
    EXPECT_TRUE(main.steering_wheel->visible);
}

TEST_F(MapSwitchTest, EveryThirdSwitchOfTheSceneMakesAnAdvertDue)
{
    MainGameplay& main = StartOn(Amsterdam);
    // Odd counts go to a1 and even ones back to Amsterdam, so each switch leads to a different map
    // than the one loaded. Seven rounds cover two due adverts, at 3 and 6, and the switch after
    // each of them.
    for (int count = 1; count <= 7; ++count) {
        SCOPED_TRACE("switch " + std::to_string(count));
        // Both marks are put back for each round, so a change can only come from this switch and
        // not from an earlier one.
        Level::showads = 0;
        main.interstitial_last_update = -1;
        ASSERT_TRUE(SwitchTo(main, count % 2 == 1 ? A1 : Amsterdam, 0));
        EXPECT_EQ(main.total_maps_switch, count);
        const bool due = count == 3 || count == 6;
        EXPECT_EQ(Level::showads, due ? 1 : 0);
        EXPECT_EQ(main.interstitial_last_update != -1, due);
    }
}

// The truck's speed is read once the new map is there; onto a city or off-road place it keeps
// half, onto a road or highway all of it, along the entry's forward. Online it arrives at rest.
TEST_F(MapSwitchTest, TheTruckComesOutAtTheEntryKeepingPartOfItsSpeed)
{
    struct Case {
        const char* target;
        int entry;
        int mode;
        float kept; // m/s of 20
    };
    // With 20 m/s going in, city 14 and off-road place 22 leave 10, a1 and road_b leave 20, and
    // online play leaves 0. The entries vary between 0 and 1, so a switch that took the first
    // entry each time would fail.
    const Case cases[] = {{"14", 1, 0, 10}, {"22", 0, 0, 10}, {A1, 0, 0, 20}, {"road_b", 1, 0, 20}, {A1, 1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " entry " + std::to_string(c.entry) + " mode " + std::to_string(c.mode));
        FreshStore();
        MainGameplay& main = StartOn(Amsterdam, c.mode);
        RigidBody& truck = BodyOf(*main.tempVehicle);
        ASSERT_TRUE(SwitchTo(main, c.target, c.entry, [&] {
            // Whatever the truck did while pending: it is read from here on.
            truck.SetVelocity(main.tempVehicle->transform().Forward() * 20);
            // The truck is given some spin so that the check for zero turning below has something
            // to clear.
            truck.SetAngularVelocity({0, 0.5f, 0});
        }));
        const Transform& entry = Entry(main, c.entry);
        const Transform& at = main.tempVehicle->transform();
        ExpectAlong(at.Position(), entry.Position(), Exact, "at the entry");
        EXPECT_NEAR(Math::DeltaAngle(Yaw(at), Yaw(entry)), 0, 0.01f);
        ExpectAlong(truck.Velocity(), entry.Forward() * c.kept, 0.001f, "velocity");
        ExpectAlong(truck.AngularVelocity(), {}, Exact, "turning");
        if (c.mode == 1) {
            EXPECT_EQ(main.vController->vehicleSpeed, 50);
        }
    }
    // The mode is static and would otherwise carry over into the next test.
    Level::multiplayer = 0;
}

TEST_F(MapSwitchTest, TimeStandsStillDuringTheSwitchAloneAndInConvoysAndStaysStillUnderThePause)
{
    struct Case {
        const char* name;
        int mode;
        bool pausedMeanwhile;
        float during, after;
    };
    // The values are clock scales during and after the switch. Mode 1 never stops the clock, and a
    // pause does not change that. Mode 2 stops it like single player. A pause set during the load
    // in single player must win at the end: the scale stays 0 instead of going back to 1.
    const Case cases[] = {
        {"single player", 0, false, 0, 1},
        {"online play", 1, false, 1, 1},
        {"convoy", 2, false, 0, 1},
        {"single player, paused during the load", 0, true, 0, 0},
        {"online play, paused during the load", 1, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshStore();
        MainGameplay& main = StartOn(Amsterdam, c.mode);
        // No clock scale is negative, so -1 would show that the callback never ran.
        float during = -1;
        ASSERT_TRUE(SwitchTo(main, A1, 0, [&] {
            during = Clock::Scale();
            if (c.pausedMeanwhile) MainGameplay::paused = true;
        }));
        EXPECT_EQ(during, c.during);
        EXPECT_EQ(Clock::Scale(), c.after);
        // The pause flag is static and the clock may still stand at 0 here; the next case needs
        // both back to start its drive.
        MainGameplay::paused = false;
        Clock::SetScale(1);
    }
    Level::multiplayer = 0;
}

// The start of a drive loads the detail layer from tier 1, a switch only from tier 2.
TEST_F(MapSwitchTest, ASwitchLoadsTheNewMapsDetailLayerFromTierTwo)
{
    for (int tier : {1, 2}) {
        SCOPED_TRACE("tier " + std::to_string(tier));
        FreshStore();
        // The tier has to be set before the drive starts, since the start already loads a detail
        // layer by it.
        Level::SetDeviceRange(tier);
        MainGameplay& main = StartOn(Amsterdam);
        EXPECT_NE(Scenes::Find("Maps/Cities/Amsterdam_A"), nullptr);
        ASSERT_TRUE(SwitchTo(main, A1, 0));
        // Comparing the two truth values checks both directions: the layer must be missing at tier
        // 1 and present at tier 2.
        EXPECT_EQ(Scenes::Find("Maps/Highways/highway_a1_A") != nullptr, tier >= 2);
        EXPECT_EQ(Scenes::Find("Maps/Cities/Amsterdam_A"), nullptr) << "the old detail layer goes with its map";
    }
}

// Reads a key straight from the store, so that the single-player "map" and the online "mpmap" can
// both be checked whatever mode is set.
std::string StoredText(const char* key, const char* fallback) { return StoredSettings::Current().GetString(key, fallback); }

// "map" names the map that the stored pose lies on: the new id comes with the new pose.
TEST_F(MapSwitchTest, TheStoreNamesTheNewMapOnlyTogetherWithAPoseOnIt)
{
    MainGameplay& main = StartOn(Amsterdam);
    const Vector3 before = main.tempVehicle->transform().Position();
    main.BeginSwitchMap(A1, 0);
    // The id is checked in both phases, pending and loading. If it changed early, a game closed at
    // that moment would start next time on the new map with a pose from the old one.
    EXPECT_EQ(Level::GetMap(), Amsterdam) << "pending";
    ASSERT_TRUE(RunFrames(SwitchFrameBudget, [&] { return main.switchmap_running; }));
    EXPECT_EQ(Level::GetMap(), Amsterdam) << "loading";
    EXPECT_EQ(Level::GetSavedOnce(), 0);
    // A save from the pause menu meanwhile: the truck still stands on the old map.
    main.SaveGame();
    EXPECT_EQ(Level::GetMap(), Amsterdam);
    ExpectNear(Level::GetVehiclePos(), main.tempVehicle->transform().Position(), "the pose on the old map");
    // The two distances belong together: less than 1 from the start before the switch ends, more
    // than 100 after it. The second could not hold if the old pose had been kept under the new id.
    EXPECT_LT(Vector3::Distance(Level::GetVehiclePos(), before), 1);
    ASSERT_TRUE(RunFrames(SwitchFrameBudget, [&] { return !main.switchmap_running; }));
    EXPECT_EQ(Level::GetMap(), A1);
    EXPECT_EQ(Level::GetSavedOnce(), 1);
    ExpectNear(Level::GetVehiclePos(), main.tempVehicle->transform().Position(), "the stored pose is the new one");
    EXPECT_GT(Vector3::Distance(Level::GetVehiclePos(), before), 100);

    // Online the single-player drive stays as it was.
    for (int mode : {1, 2}) {
        SCOPED_TRACE("online mode " + std::to_string(mode));
        FreshStore();
        // Neither the start nor the switch should write "9", so finding it afterwards shows that
        // the online drive left the single-player key alone.
        StoredSettings::Current().SetString("map", "9");
        MainGameplay& online = StartOn(Amsterdam, mode);
        ASSERT_TRUE(SwitchTo(online, A1, 0));
        EXPECT_EQ(StoredText("map", "?"), "9");
        EXPECT_EQ(StoredText("mpmap", "?"), A1);
        EXPECT_EQ(Level::GetSavedOnce(), 0);
        EXPECT_FALSE(StoredSettings::Current().HasKey("vehicle_pos_x"));
    }
    Level::multiplayer = 0;
}

// The game killed at every file write the switch makes: the start-up finds the old map with the
// old pose or the new map with the new pose, never a map with the other one's pose.
TEST_F(MapSwitchTest, AKillAtAnyWriteOfTheSwitchLeavesAMapWithAPoseOnIt)
{
    TempFolder folder;
    const std::filesystem::path file = folder.Path() / "settings.db";
    const std::filesystem::path pristine = folder.Path() / "previous.db";
    auto openFile = [&file] { return SettingsStore::OpenFile(file, [](std::string_view) {}); };
    auto resetToPrevious = [&] {
        // These are the write-ahead log and shared-memory files that SQLite keeps beside a
        // database. Left over from a killed child, they would not belong to the copied file and
        // could bring back that child's writes.
        for (const char* companion : {"-wal", "-shm"}) std::filesystem::remove(std::filesystem::path(file) += companion);
        std::filesystem::copy_file(pristine, file, std::filesystem::copy_options::overwrite_existing);
    };
    struct Place {
        std::string map;
        Vector3 position, euler;
        // Compares the map and all six numbers exactly, so a pose written only in part, with a new
        // x and an old z for example, equals neither of the two accepted places.
        bool operator==(const Place&) const = default;
    };
    auto storedPlace = [&] {
        // The store lives only for this call. Each reading therefore opens the file anew, as a
        // start-up would, and lets go of it before the next copy or fork.
        std::unique_ptr<SettingsStore> store = openFile();
        auto triple = [&](const char* stem) {
            const std::string key(stem);
            return Vector3{store->GetFloat(key + "_x", 0), store->GetFloat(key + "_y", 0), store->GetFloat(key + "_z", 0)};
        };
        return Place{store->GetString("map", "0"), triple("vehicle_pos"), triple("vehicle_rot")};
    };

    // A fork takes over only the calling thread. A background load would be cut off in the child,
    // and a lock it held would stay locked, so frames run until the Showroom scene is there.
    MainGameplay& main = StartOn(Amsterdam);
    while (frames_ < 400 && !Scenes::Find("Showroom")) RunFrame();
    ASSERT_NE(Scenes::Find("Showroom"), nullptr) << "no background load may be busy at a fork";

    // The drive saved in Amsterdam, on the file.
    StoredSettings::Install(openFile());
    Level::SetMap(Amsterdam);
    main.SaveGame();
    // The parent goes back to a store in memory, so from here on only the children and storedPlace
    // open the file.
    StoredSettings::UseInMemory();
    std::filesystem::copy_file(file, pristine);
    const Place previous = storedPlace();

    // Runs one switch in a forked copy of the game. The child inherits the running Amsterdam
    // drive, so each attempt starts from the same state without a new start-up. Returns true when
    // the child was killed at the given write; 0 kills at none.
    auto switchInChild = [&](int killAtWrite) {
        resetToPrevious();
        const pid_t child = fork();
        if (child == 0) {
            // The order matters: the file layer that can kill must be installed before the store
            // is opened through it, and the kill is set only once the store is open, so that it
            // strikes during the switch and not during the opening.
            KillingVfs::Install();
            std::unique_ptr<SettingsStore> store = openFile();
            if (!store) _exit(2);
            StoredSettings::Install(std::move(store));
            KillingVfs::KillAtWrite(killAtWrite);
            const bool switched = SwitchTo(main, A1, 0);
            // _exit ends the child without running destructors or exit handlers, which would
            // otherwise run the parent's clean-up and test reporting a second time. Code 2 means
            // the store did not open, 3 that the switch did not finish.
            _exit(switched ? 0 : 3);
        }
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        // Only two endings are accepted: killed by SIGKILL, or finished with code 0. Codes 2 and 3
        // and any other signal fail the test.
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        EXPECT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "child status " << status;
        return killed;
    };

    // An undisturbed run comes first, because its result is the second of the two places that a
    // killed run may leave behind.
    ASSERT_FALSE(switchInChild(0));
    const Place switched = storedPlace();
    EXPECT_EQ(switched.map, A1);
    int kills = 0;
    // The kill moves one write further each time until a run gets through. If the switch made
    // three writes, runs 1 to 3 would be killed and run 4 would end the loop. The limit of 200
    // only stops a loop that never gets that far.
    for (int write = 1; write < 200; ++write) {
        SCOPED_TRACE("killed at write " + std::to_string(write));
        const bool killed = switchInChild(write);
        const Place found = storedPlace();
        EXPECT_TRUE(found == previous || found == switched) << "map " << found.map << " with another map's pose";
        if (!killed) {
            EXPECT_EQ(found, switched);
            break;
        }
        ++kills;
    }
    // Without at least one kill the loop would have ended at its first run and shown nothing about
    // interrupted writes.
    EXPECT_GE(kills, 1);

    // The new pose is the entry the switch put the truck at.
    ASSERT_TRUE(SwitchTo(main, A1, 0));
    // The children's maps are gone with them, so the parent makes the switch itself to have a1's
    // entry 0 at hand for comparison.
    ExpectNear(switched.position, Entry(main, 0).Position(), "stored at a1's entry");
}

// A map file that cannot be read: the old map comes back and the drive goes on there.
TEST_F(MapSwitchTest, ANewMapThatFailsToLoadBringsTheOldMapBack)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "scenes/Maps/Highways");
    // The array is never closed, so the file exists but cannot be parsed.
    std::ofstream(folder.Path() / "scenes/Maps/Highways/highway_a1.json") << "{\"objects\": [";
    MainGameplay& main = StartOn(Amsterdam);
    // The folder comes first, so its broken a1 is found before the real one. The game's own roots
    // stay behind it, because Amsterdam has to be loaded from them again.
    ContentRoots::Set({folder.Path(), GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
    ScopedLogCapture log;
    Vector3 before;
    // SwitchTo reports only that the switch ran and ended, so it is true here although the new map
    // failed. The position is taken in the callback, as the truck may still roll while the switch
    // is pending.
    ASSERT_TRUE(SwitchTo(main, A1, 0, [&] { before = main.tempVehicle->transform().Position(); }));
    EXPECT_TRUE(log.Contains("map a1 could not be loaded")) << log.Text();
    ASSERT_NE(Scenes::Find("Maps/Cities/Amsterdam"), nullptr);
    ASSERT_TRUE(main.map);
    EXPECT_EQ(main.map->Owner().GetScene()->Name(), "Maps/Cities/Amsterdam");
    ExpectNear(main.tempVehicle->transform().Position(), before, "where it was");
    EXPECT_EQ(Level::GetMap(), Amsterdam);
    EXPECT_EQ(Clock::Scale(), 1.0f);
    // The traffic must follow the waypoints of the map as it stands now. Spawners that still
    // pointed at objects from before the switch would have no route.
    ASSERT_EQ(main.traffic_scripts.size(), main.map->waypoints.size());
    EXPECT_EQ(main.traffic_scripts[0]->waypointContainer.Get(), main.map->waypoints[0].Get()) << "on the routes come back";
}

// Old map scenes go without waiting: the descriptor bound must be the new scene's, whatever
// else still carries the tag.
TEST_F(MapSwitchTest, AMapStillAroundWhileUnloadingIsNotTakenForTheNewOne)
{
    MainGameplay& main = StartOn(Amsterdam);
    // This object has the tag, a Map and an entry but lies outside the new map's scene. A lookup
    // by tag alone could return it and put the truck at OldEntry.
    SceneObject& lingering = SceneObject::Create("Map");
    lingering.tag = "Map";
    Map& old = lingering.AddComponent<Map>();
    old.enter_spawn_points.push_back(&SceneObject::Create("OldEntry"));
    ASSERT_TRUE(SwitchTo(main, A1, 0));
    ASSERT_TRUE(main.map);
    EXPECT_NE(main.map.Get(), &old);
    EXPECT_EQ(main.map->Owner().GetScene()->Name(), "Maps/Highways/highway_a1");
    EXPECT_EQ(main.tempMap.Get(), &main.map->Owner());
    EXPECT_EQ(main.map->id, A1);
    ExpectNear(main.tempVehicle->transform().Position(), Entry(main, 0).Position(), "at a1's entry");
}

// A coupled trailer comes along at the hitch on its real joint; the job's trailer still waiting at
// its company stays there with its marker, for the truck to fetch later.
TEST_F(MapSwitchTest, OnlyACoupledTrailerTravelsAndItRollsOnWithTheTruck)
{
    MainGameplay& main = StartOn(Amsterdam);
    const Transform& hitch = main.vehicle->trailer_attach->transform();
    // The trailer is set down right at the hitch and turned like the truck, so that it can be
    // coupled at once.
    SceneObject& trailer = TakeJob(main, 5, Job::JobType::Regular, hitch.Position(), {0, Yaw(main.tempVehicle->transform()), 0});
    main.vehicle->AttachTrailer();
    ASSERT_TRUE(main.vehicle->trailer_joint);
    ASSERT_TRUE(main.CoupledTrailer());
    RunFrames(30, [] { return false; });

    RigidBody& truckBody = BodyOf(*main.tempVehicle);
    ASSERT_TRUE(SwitchTo(main, A1, 0, [&] { truckBody.SetVelocity(main.tempVehicle->transform().Forward() * 20); }));
    const Transform& entry = Entry(main, 0);
    // Checked before any further frame runs: the switch itself must place the trailer at the
    // hitch, and not leave it to the joint to pull it there.
    ExpectAlong(trailer.transform().Position(), hitch.Position(), Exact, "the trailer at the hitch");
    EXPECT_NEAR(Math::DeltaAngle(Yaw(trailer.transform()), Yaw(entry)), 0, 0.01f);
    // The trailer needs the same velocity as the truck. If it arrived at rest, the joint would
    // have to drag it up to 20 m/s in one jerk.
    ExpectAlong(BodyOf(trailer).Velocity(), entry.Forward() * 20, 0.001f, "the trailer's velocity");

    const Vector3 from = main.tempVehicle->transform().Position();
    RunFrames(120, [] { return false; });
    EXPECT_TRUE(main.vehicle->trailer_joint) << "still on its joint";
    EXPECT_TRUE(main.CoupledTrailer());
    EXPECT_LT(Vector3::Distance(trailer.transform().Position(), hitch.Position()), 0.5f);
    // The dot product counts only the way made along the entry's forward. 120 frames are about two
    // seconds, or some 40 metres at a steady 20 m/s, so 20 leaves room for the speed lost on the
    // way.
    EXPECT_GT(Vector3::Dot(main.tempVehicle->transform().Position() - from, entry.Forward()), 20) << "rolled on";
    EXPECT_NEAR(main.tempVehicle->transform().Position().y, from.y, 0.5f) << "on the road, not falling";
    EXPECT_GT(Vector3::Dot(trailer.transform().Up(), Vector3::up), 0.95f) << "upright";
}

TEST_F(MapSwitchTest, AJobsTrailerWaitingAtItsCompanyStaysThereWithItsJob)
{
    MainGameplay& main = StartOn(Amsterdam);
    Company& company = *main.cities[0]->companies.at(1);
    Job& job = *company.easy_jobs.at(0);
    main.TakeJob(job);
    ASSERT_TRUE(main.spawned_trailer && main.current_point_load);
    // The reference is kept to check identity later: it must be the same trailer, not a new one
    // set down in the same place.
    SceneObject& trailer = *main.spawned_trailer;
    const Vector3 waitsAt = trailer.transform().Position();
    const Vector3 markerAt = main.current_point_load->transform().Position();

    ASSERT_TRUE(SwitchTo(main, A1, 0));
    RunFrames(60, [] { return false; });
    ASSERT_TRUE(main.spawned_trailer);
    EXPECT_EQ(main.spawned_trailer.Get(), &trailer);
    ExpectNear(trailer.transform().Position(), waitsAt, "where it waits");
    // The trailer belongs to the Gameplay scene and not to the map's, so it does not go when
    // Amsterdam is unloaded.
    EXPECT_EQ(trailer.GetScene()->Name(), "Gameplay");
    ASSERT_TRUE(main.current_point_load);
    ExpectNear(main.current_point_load->transform().Position(), markerAt, "its marker");
    EXPECT_EQ(main.current_job.Get(), &job);
    // Being the job's trailer and being coupled are separate states: vehicle->trailer is set,
    // while the joint is empty and CoupledTrailer gives nothing. Only the coupled state makes a
    // trailer travel.
    EXPECT_EQ(main.vehicle->trailer.Get(), &trailer) << "still the job's trailer";
    EXPECT_FALSE(main.CoupledTrailer());
    EXPECT_FALSE(main.vehicle->trailer_joint);

    ASSERT_TRUE(SwitchTo(main, Amsterdam, 0));
    EXPECT_EQ(main.current_job.Get(), &job) << "the city's jobs are drawn again, the running one stays";
    ExpectNear(trailer.transform().Position(), waitsAt, "back in Amsterdam");
}

TEST_F(MapSwitchTest, TrafficStartsAgainOnEveryRouteOfTheNewMapWithItsDistancesAndNeverOnline)
{
    struct Case {
        int mode;
        const char* target;
        size_t routes;
        float minimum, maximum;
    };
    // Highways and roads use distances of 200 to 400, the city 120 to 250. The online rows expect
    // no spawners on a1 and map 5, although the single-player rows show that both maps have two
    // routes.
    const Case cases[] = {{0, A1, 2, 200, 400}, {0, "road_c", 3, 200, 400}, {0, "5", 2, 120, 250}, {2, A1, 0, 0, 0},
                          {1, "5", 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " mode " + std::to_string(c.mode));
        FreshStore();
        MainGameplay& main = StartOn(Amsterdam, c.mode);
        ASSERT_TRUE(SwitchTo(main, c.target, 0));
        RunFrame(); // the old spawners go at the end of the switch's frame
        // Only in single player does the number of spawners equal the number of the map's
        // waypoints.
        if (c.mode == 0) {
            EXPECT_EQ(main.map->waypoints.size(), c.routes);
        }
        ASSERT_EQ(main.traffic_scripts.size(), c.routes);
        // Counting the components as well catches an old spawner that was dropped from the list
        // but still sits on the object.
        EXPECT_EQ(main.Owner().GetComponents<AI_Traffic>().size(), c.routes);
        for (size_t r = 0; r < c.routes; ++r) {
            const AI_Traffic& spawner = *main.traffic_scripts[r];
            EXPECT_EQ(spawner.waypointContainer.Get(), main.map->waypoints[r].Get());
            EXPECT_EQ(spawner.truck.Get(), main.tempVehicle.Get());
            EXPECT_EQ(spawner.minimumDistance, c.minimum);
            EXPECT_EQ(spawner.maximumDistance, c.maximum);
        }
    }
    Level::multiplayer = 0;
}

TEST_F(MapSwitchTest, OnlyTheNewCitysWarehousesStandAfterASwitch)
{
    MainGameplay& main = StartOn(Amsterdam);
    // A copy of the references, since the switch empties the original list. After the switch each
    // of them must have turned false, which shows that the markers were destroyed and not just
    // forgotten.
    const std::vector<Ref<SceneObject>> amsterdam = main.points_warehouse;
    ASSERT_EQ(amsterdam.size(), main.cities[0]->companies.size());

    ASSERT_TRUE(SwitchTo(main, A1, 0));
    // Gives the destroyed markers a frame to go before the references are checked.
    RunFrame();
    EXPECT_TRUE(main.points_warehouse.empty()) << "a highway has no warehouses";
    for (const Ref<SceneObject>& marker : amsterdam) EXPECT_FALSE(marker);

    ASSERT_TRUE(SwitchTo(main, "5", 0));
    // The map id "5" is also the city's index in cities, and the markers follow the order of that
    // city's companies.
    const City& bruxelles = *main.cities[5];
    ASSERT_EQ(main.points_warehouse.size(), bruxelles.companies.size());
    for (size_t k = 0; k < bruxelles.companies.size(); ++k) {
        const Company& company = *bruxelles.companies[k];
        ExpectNear(main.points_warehouse[k]->transform().Position(), company.transform().Position(), "warehouse");
        ASSERT_TRUE(company.easy_jobs.at(0)) << "its jobs are drawn";
        // A drawn job must point back to the company that holds it and not to that of another
        // city.
        EXPECT_EQ(&company.easy_jobs[0]->company->Owner(), &company.Owner());
    }
}

// A zone naming a map the game does not have: nothing fades, nothing counts, the drive goes on.
TEST_F(MapSwitchTest, ATargetThatIsNoMapSceneIsRefused)
{
    MainGameplay& main = StartOn(Amsterdam);
    // MapNames has no path for "26", "07" and "-1". "a99" does get one, that of a highway, so the
    // refusal must also notice that no such scene exists.
    for (const char* target : {"26", "07", "-1", "a99", "", "../Gameplay"}) {
        SCOPED_TRACE(std::string("target '") + target + "'");
        ScopedLogCapture log;
        main.BeginSwitchMap(target, 0);
        EXPECT_FALSE(main.switching_map);
        EXPECT_EQ(main.total_maps_switch, 0);
        EXPECT_FALSE(main.transition->ActiveSelf());
        EXPECT_FALSE(main.spinn_wheel);
        EXPECT_TRUE(log.Contains("ignored")) << log.Text();
    }
    // A refused target must not begin late either, so time passes before the drive is checked
    // again.
    RunFrames(120, [] { return false; });
    EXPECT_FALSE(main.switchmap_running);
    EXPECT_EQ(Level::GetMap(), Amsterdam);
    EXPECT_NE(Scenes::Find("Maps/Cities/Amsterdam"), nullptr);
}

TEST_F(MapSwitchTest, AnEntryTheNewMapDoesNotHaveBringsTheTruckToItsStartPoint)
{
    MainGameplay& main = StartOn(Amsterdam);
    ScopedLogCapture log;
    // The switch still counts as completed. The expected place is init_spawn, since asking Entry
    // for index 7 would throw.
    ASSERT_TRUE(SwitchTo(main, A1, 7));
    ExpectNear(main.tempVehicle->transform().Position(), main.map->init_spawn->transform().Position(), "a1's start");
    EXPECT_TRUE(log.Contains("has no entry 7")) << log.Text();
}

// Every collider of the rig may touch the zone, and a rig may touch the next zone while the first
// switch still runs: one switch at a time.
TEST_F(MapSwitchTest, ASwitchZoneEnteredWhileASwitchIsPendingOrUnderWayIsIgnored)
{
    MainGameplay& main = StartOn(Amsterdam);
    ScopedLogCapture log;
    main.BeginSwitchMap(A1, 0);
    // This request comes while the first is pending, the one for "a3" while its task is running.
    // Both must leave the target and the count as they are.
    main.BeginSwitchMap("a2", 0);
    EXPECT_EQ(main.switchmap_mapid, A1);
    EXPECT_EQ(main.total_maps_switch, 1);
    ASSERT_TRUE(RunFrames(SwitchFrameBudget, [&] { return main.switchmap_running; }));
    main.BeginSwitchMap("a3", 1);
    // A late request must not be kept for afterwards: switching_map stays false, and the extra
    // frames below would give a queued switch time to start.
    EXPECT_FALSE(main.switching_map);
    EXPECT_EQ(main.switchmap_mapid, A1);
    ASSERT_TRUE(RunFrames(SwitchFrameBudget, [&] { return !main.switchmap_running; }));
    RunFrames(120, [] { return false; });
    EXPECT_EQ(main.total_maps_switch, 1);
    EXPECT_EQ(Level::GetMap(), A1);
    EXPECT_NE(Scenes::Find("Maps/Highways/highway_a1"), nullptr);
    EXPECT_EQ(Scenes::Find("Maps/Highways/highway_a2"), nullptr);
    // Counts the phrase in the log by searching on from one character past the last hit; a single
    // hit means a single completed switch.
    size_t switches = 0;
    for (size_t at = log.Text().find("switched to map"); at != std::string::npos; at = log.Text().find("switched to map", at + 1))
        ++switches;
    EXPECT_EQ(switches, 1u);
}

// The objects of a tree: its objects and their components.
uint32_t TreeObjects(const SceneObject& object)
{
    // One for the object and one for each component, then the same for its children: an object
    // with two components and one bare child gives 4.
    uint32_t count = 1 + static_cast<uint32_t>(object.Components().size());
    for (const auto& child : object.Children()) count += TreeObjects(*child);
    return count;
}

// Back and forth between a city and a highway: what one round trip leaves is all the next leave.
TEST_F(MapSwitchTest, RoundTripsLeaveNoObjectsOrResourcesBehind)
{
    MainGameplay& main = StartOn(Amsterdam);
    // The traffic pool's copies change by themselves: the pool grows when a template runs out,
    // and a copy drops its shadow on its first drive at the lowest tier.
    const SceneObject& trafficPool = Pools::Find("Traffic")->Owner();
    // Leaves the pool's whole tree out of the total, so that its growth is not mistaken for
    // something a switch left behind.
    auto objectsOutsideThePool = [&] { return ObjectTable::LiveCount() - TreeObjects(trafficPool); };
    auto roundTrip = [&] {
        EXPECT_TRUE(SwitchTo(main, A1, 0));
        EXPECT_TRUE(SwitchTo(main, Amsterdam, 0));
        RunFrames(60, [] { return false; }); // the fades end and the destroys are done
    };
    // The first round trip is not measured. It fills the resource cache with what both maps need,
    // so the counts taken after it are those that later trips must come back to.
    roundTrip();
    const uint32_t objects = objectsOutsideThePool();
    const size_t resources = Resources::CachedCount();
    for (int trip = 0; trip < 10; ++trip) roundTrip();
    EXPECT_EQ(objectsOutsideThePool(), objects);
    EXPECT_EQ(Resources::CachedCount(), resources);
    // Eleven round trips, the first and the ten measured ones, with two switches each.
    EXPECT_EQ(main.total_maps_switch, 22);
    size_t maps = 0;
    // A true result adds 1 and a false one 0, so the sum is the number of map scenes still loaded.
    for (const Scene* scene : Scenes::Loaded()) maps += scene->Name().starts_with("Maps/");
    EXPECT_EQ(maps, 1u) << "only Amsterdam";
}

} // namespace
