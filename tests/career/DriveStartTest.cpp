/*
 * Starts drives on the real game content and checks what the gameplay controller has built by the
 * time its go flag turns true. The table-driven tests share one order: a fresh store per row, then
 * the stored settings and Level's mode fields, then Start or Load, because the start-up reads
 * those values as it runs. Start suits checks on the finished state; Load is used where a test
 * must watch the frames before go or change the scene first. References into the scene belong to
 * the engine of the latest start, so none may be kept across rows.
 */
#include "tests/career/DriveStartFixture.h"

#include "career/City.h"
#include "career/Company.h"
#include "career/FlyPanel.h"
#include "career/GameplayDataManager.h"
#include "career/Job.h"
#include "career/Map.h"
#include "career/Minimap.h"
#include "career/Point.h"
#include "menus/PauseMenu.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/Clock.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "menus/ShowroomVehicle.h"
#include "platform/engine/Log.h"
#include "platform/sky/SkyController.h"
#include "platform/ui/Label.h"
#include "traffic/AI_Traffic.h"
#include "truck/CameraController.h"
#include "truck/TouchSteeringWheel.h"
#include "truck/VehicleCameras.h"
#include "truck/Vehicle.h"
#include "truck/VehicleController.h"

#include <cmath>
#include <optional>
#include <string>

namespace {

// Tolerance for positions and yaws that have passed through transforms. Stored numbers such as
// fuel or damage are compared exactly instead.
constexpr float Close = 0.01f;

// Yaws are compared as plain numbers with no wrap at a full turn, so an expected value must lie in
// the range EulerAngles returns.
float Yaw(const SceneObject& object) { return object.transform().EulerAngles().y; }

// Compares axis by axis, so a failure shows which coordinate is off. The allowed region is a box:
// a point may miss by 0.01 on all three axes at once, about 0.017 in distance, and still pass.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, Close) << what;
    EXPECT_NEAR(actual.y, expected.y, Close) << what;
    EXPECT_NEAR(actual.z, expected.z, Close) << what;
}

// The saved drive's keys, as saving writes them.
struct SavedDrive {
    Vector3 position;
    Vector3 rotation;
    float fuel = -1;       // -1: never stored
    int damage = 0;
    // The same 2000 that the cases without a saved drive expect, so a row that tests fatigue needs
    // another value, such as 900.
    int fatigue = 2000;
    int trailer = 0;       // "has_trailer"
    int cargo = 0;
    int destCity = 0;
    int destCompany = 0;
    float distance = 0;
    int reward = 0;
    int type = 0;
    // 0 stands for a timer that has not counted yet; a timed job then starts with 300 instead of
    // the stored rest.
    int remainingTimer = 0;
    // Goes through SetJobCargoDamage and is compared with cargo_damage, yet 100 is the value of a
    // start with no stored loss.
    float cargoHealth = 100;
    // Kept apart from the truck's own yaw, so that a saved trailer can stand at an angle to its
    // truck.
    float trailerYaw = 0;

    // Call this after FreshStore, which would drop the values, and after Level::SetVehicle,
    // because fuel and damage are stored under the vehicle that is current at that moment.
    void Store() const
    {
        Level::SetSavedOnce(1);
        Level::SetVehiclePos(position.x, position.y, position.z);
        Level::SetVehicleRot(rotation.x, rotation.y, rotation.z);
        // Leaving the key out is what lets a row test the fallback: with no stored fuel the truck
        // is expected to start with its template's 750.
        if (fuel != -1) Level::SetFuel(Level::GetVehicle(), fuel);
        Level::SetVehicleDamage(Level::GetVehicle(), damage);
        Level::SetFatigue(fatigue);
        Level::SetTrailer(trailer);
        Level::SetJobCargo(cargo);
        Level::SetJobDestCity(destCity);
        Level::SetJobDestCompany(destCompany);
        Level::SetJobDistance(distance);
        Level::SetJobReward(reward);
        Level::SetJobType(type);
        Level::SetRemainingJobTimer(remainingTimer);
        Level::SetJobCargoDamage(cargoHealth);
        Level::SetTrailerRot(0, trailerYaw, 0);
    }
};

// What the controller's current job must hold after the start; a row without one expects neither a
// job nor a trailer.
struct ExpectedJob {
    int cargo, destCity, destCompany, reward;
    Job::JobType type;
    std::optional<float> distance; // none: measured from the truck to the destination
};

// Runs the start once per row and compares pose, vehicle state, timer, job and trailer. The rows
// differ in two inputs, the online mode and the saved drive; the other fields of Case are expected
// results.
TEST_F(DriveStartTest, EachStartCaseSpawnsTheTruckWithItsJobTrailerAndState)
{
    constexpr int Truck = 3;
    constexpr float ModelTank = 750; // truck 3's tank, as its template carries it
    struct Case {
        const char* name;
        int multiplayer;
        std::optional<SavedDrive> saved;
        // Picks the expected pose: the map's init_spawn when true, otherwise the saved position
        // and yaw.
        bool atStartPoint;
        std::optional<ExpectedJob> job;
        float fuel;
        int damage, fatigue;
        bool timerRunning;
        float timeLeft;
        bool explosive;
        float cargoHealth;
    };
    // Position, rotation, fuel 123.5, damage 7 and fatigue 900. The remaining fields keep their
    // defaults, so trailer is 0 and the row expects no job.
    SavedDrive plain{{-6400, 0.3f, 6500}, {0, 45, 0}, 123.5f, 7, 900};
    SavedDrive timed = plain;
    timed.fuel = -1;
    // Type 3 comes back as JobType::Timed, and cargo 15 is what makes the timer run. The trailer
    // yaw of 30 differs from the truck's 45, so a trailer that merely copied the truck's heading
    // would be noticed.
    timed.trailer = 1, timed.cargo = 15, timed.destCity = 5, timed.destCompany = 1, timed.distance = 200;
    timed.reward = 9000, timed.type = 3, timed.remainingTimer = 120, timed.trailerYaw = 30;
    SavedDrive timedAfresh = timed; // saved before the timer had counted: the full time again
    timedAfresh.remainingTimer = 0;
    SavedDrive timedTypeOtherCargo = timed; // only timed cargo runs a timer
    // Type 3 and the stored 120 stay in place, so the changed cargo alone has to keep the timer
    // off.
    timedTypeOtherCargo.cargo = 3;
    SavedDrive explosive = timed;
    // Type 4 comes back as JobType::Explosive. The cargo value of 60 differs from the default 100,
    // which shows that it was read from the store.
    explosive.cargo = 14, explosive.type = 4, explosive.remainingTimer = 0, explosive.cargoHealth = 60;
    const Case cases[] = {
        {"fresh", 0, std::nullopt, true, std::nullopt, ModelTank, 0, 2000, false, 0, false, 100},
        {"saved, no trailer", 0, plain, false, std::nullopt, 123.5f, 7, 900, false, 0, false, 100},
        {"saved timed job", 0, timed, false, ExpectedJob{15, 5, 1, 9000, Job::JobType::Timed, 200.0f}, ModelTank, 7, 900,
         true, 120, false, 100},
        {"saved timed job, timer not counted yet", 0, timedAfresh, false,
         ExpectedJob{15, 5, 1, 9000, Job::JobType::Timed, 200.0f}, ModelTank, 7, 900, true, 300, false, 100},
        {"saved timed job of other cargo", 0, timedTypeOtherCargo, false,
         ExpectedJob{3, 5, 1, 9000, Job::JobType::Timed, 200.0f}, ModelTank, 7, 900, false, 0, false, 100},
        {"saved explosive job", 0, explosive, false, ExpectedJob{14, 5, 1, 9000, Job::JobType::Explosive, 200.0f},
         ModelTank, 7, 900, false, 0, true, 60},
        // Online play ignores the saved drive and starts at the map's start point.
        {"online 1", 1, timed, true, ExpectedJob{3, 2, 0, 5000, Job::JobType::Regular, std::nullopt}, ModelTank, 0, 2000,
         false, 0, false, 100},
        {"online 2", 2, timed, true, std::nullopt, ModelTank, 0, 2000, false, 0, false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshStore();
        // Comes before Store, which files fuel and damage under the current vehicle.
        Level::SetVehicle(Truck);
        Level::multiplayer = c.multiplayer;
        // Set in all rows, although a job is built from them in mode 1 alone. The "fresh" and
        // "online 2" rows thereby show that these fields by themselves give no job.
        Level::dest_city = 2, Level::cargo_id = 3, Level::reward = 5000;
        if (c.saved) c.saved->Store();
        MainGameplay& main = Start();
        // The checks below dereference these. A failed ASSERT leaves the whole test function, so
        // the later rows do not run either.
        ASSERT_TRUE(main.tempVehicle && main.vehicle && main.map);
        const SceneObject& truck = *main.tempVehicle;
        EXPECT_EQ(truck.name, "Truck3");
        if (c.atStartPoint) {
            ExpectNear(truck.transform().Position(), main.map->init_spawn->transform().Position(), "start point");
            EXPECT_NEAR(Yaw(truck), Yaw(*main.map->init_spawn), Close);
        } else {
            ExpectNear(truck.transform().Position(), c.saved->position, "saved pose");
            EXPECT_NEAR(Yaw(truck), c.saved->rotation.y, Close);
        }
        // With the rows above this holds for all but "fresh", which has no saved drive.
        if (c.saved && (c.multiplayer != 0 || !c.atStartPoint)) {
            // The minimap's marker goes to the truck and keeps its own height.
            const Vector3 marker = main.minimap->gps_truck->transform().Position();
            ExpectNear(marker, {truck.transform().Position().x, 1005, truck.transform().Position().z}, "minimap marker");
        }
        // Exact comparison works here because 750 and 123.5 have exact float representations.
        EXPECT_EQ(main.vehicle->current_fuel_left, c.fuel);
        EXPECT_EQ(main.vehicle->damage, c.damage);
        EXPECT_EQ(main.fatigue_seconds, c.fatigue);
        EXPECT_EQ(main.isTimerRunning, c.timerRunning);
        // The time left has no expected value while the timer is off; the 0 in those rows is a
        // filler.
        if (c.timerRunning) {
            EXPECT_EQ(main.timeLeft, c.timeLeft);
        }
        EXPECT_EQ(main.explosive_cargo, c.explosive);
        EXPECT_EQ(main.cargo_damage, c.cargoHealth);

        // Job and trailer come as a pair: both are present or both are missing.
        EXPECT_EQ(static_cast<bool>(main.current_job), c.job.has_value());
        EXPECT_EQ(static_cast<bool>(main.spawned_trailer), c.job.has_value());
        // Ends the row when no job is expected, and also guards the dereferences below when one of
        // the two checks above has failed. The next row still runs.
        if (!c.job || !main.current_job || !main.spawned_trailer) continue;
        const Job& job = *main.current_job;
        EXPECT_EQ(job.job_cargo, c.job->cargo);
        EXPECT_EQ(job.dest_city_id, c.job->destCity);
        EXPECT_EQ(job.dest_company_id, c.job->destCompany);
        EXPECT_EQ(job.reward, c.job->reward);
        EXPECT_EQ(job.job_type, c.job->type);
        // The expected distance when none was stored: straight-line scene distance times 0.0614,
        // so 1000 units give 61.4. City 2 and company 0 are the destination of the "online 1" row;
        // the saved rows carry 200 and ignore this result.
        const float unloadDistance =
            Vector3::Distance(truck.transform().Position(),
                              main.cities[2]->companies[0]->unload_point->transform().Position()) * 0.0614f;
        EXPECT_NEAR(job.distance, c.job->distance.value_or(unloadDistance), 0.001f);
        const SceneObject& trailer = *main.spawned_trailer;
        EXPECT_EQ(trailer.name, "trailer" + std::to_string(c.job->cargo));
        ExpectNear(trailer.transform().Position(), main.vehicle->trailer_attach->transform().Position(), "trailer at hitch");
        // A saved single-player trailer keeps its own yaw, 30 against the truck's 45. The online
        // row also carries a saved drive, but its trailer must line up with the truck.
        EXPECT_NEAR(Yaw(trailer), c.saved && c.multiplayer == 0 ? c.saved->trailerYaw : Yaw(truck), Close);
        EXPECT_EQ(main.vehicle->trailer.Get(), &trailer);
    }
}

// A room's job arrives as plain numbers in Level, so the start has to check them before using them
// as indexes. A refused job must not stop the drive: the truck still spawns and the log names the
// refused value.
TEST_F(DriveStartTest, ARoomJobFromAnotherPlayerOutsideTheTablesGivesNoJobAndNoTrailer)
{
    struct Case {
        int destCity, cargo;
        const char* said;
    };
    // One value is out of range per row while the other stays usable: city 2 with cargo 3 is the
    // pair that gives a job in the "online 1" case. Both ends are tried, below zero and past the
    // table.
    const Case cases[] = {{26, 3, "city 26"}, {-1, 3, "city -1"}, {2, 21, "cargo 21"}, {2, -1, "cargo -1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        FreshStore();
        Level::multiplayer = 1;
        Level::dest_city = c.destCity, Level::cargo_id = c.cargo;
        // Has to exist before Start, since the message is written during the start-up.
        ScopedLogCapture log;
        MainGameplay& main = Start();
        EXPECT_TRUE(main.tempVehicle);
        EXPECT_FALSE(main.current_job);
        EXPECT_FALSE(main.spawned_trailer);
        EXPECT_TRUE(log.Contains(c.said)) << log.Text();
    }
}

TEST_F(DriveStartTest, AStoredMapIdOutsideTheTableLoadsNothingAndPlacesNoWarehouse)
{
    // Ids are text: "07" must be refused as it stands and not be read as 7.
    for (const char* mapId : {"07", "26", "-1"}) {
        SCOPED_TRACE(mapId);
        FreshStore();
        Level::SetMap(mapId);
        MainGameplay& main = Start();
        EXPECT_FALSE(main.map);
        EXPECT_TRUE(main.points_warehouse.empty());
        EXPECT_TRUE(main.traffic_scripts.empty());
        EXPECT_TRUE(main.tempVehicle) << "the drive still gets its truck";
        // With a start position of 0, rfind can match at index 0 alone, so this tests for the
        // prefix "Maps/". npos means that the scene is not a map scene.
        for (Scene* scene : Scenes::Loaded()) EXPECT_EQ(scene->Name().rfind("Maps/", 0), std::string::npos) << scene->Name();
    }
}

// Uses Load and its own frame loop instead of Start, so that the detail scene can be checked in
// the very frame in which go turns true.
TEST_F(DriveStartTest, TheDetailLayerIsLoadedAndAwaitedFromTierOne)
{
    struct Case {
        int tier;
        bool detail;
    };
    // Tiers 0 and 1 are the two sides of the threshold; -1 and 3 show that it holds further out as
    // well.
    for (const Case c : {Case{-1, false}, Case{0, false}, Case{1, true}, Case{3, true}}) {
        SCOPED_TRACE(c.tier);
        FreshStore();
        Level::SetDeviceRange(c.tier);
        MainGameplay& main = Load();
        while (frames_ < FrameBudget && !main.go) {
            RunFrame();
            // Awaited: the drive never runs before its detail layer is there.
            if (main.go) {
                EXPECT_EQ(Scenes::Find("Maps/Cities/Amsterdam_A") != nullptr, c.detail);
            }
        }
        ASSERT_TRUE(main.go);
        // Extra frames would expose a detail layer that was requested on a low tier and merely
        // arrived late.
        for (int i = 0; i < 5; ++i) RunFrame();
        EXPECT_EQ(Scenes::Find("Maps/Cities/Amsterdam_A") != nullptr, c.detail) << "and none comes later";
    }
}

// Expects one spawner for each waypoint container of the map in single player and none online. The
// distances depend on the kind of map: 120 to 250 for ids "0" and "22", 200 to 400 for "road_a"
// and "a1".
TEST_F(DriveStartTest, OneTrafficSpawnerPerRouteInSinglePlayerWithTheMapKindsDistances)
{
    struct Case {
        const char* mapId;
        int multiplayer;
        float minimum, maximum;
    };
    // The zeros in the online rows are never compared, because the loop over the spawners has
    // nothing to visit there.
    const Case cases[] = {{"0", 0, 120, 250}, {"22", 0, 120, 250}, {"road_a", 0, 200, 400}, {"a1", 0, 200, 400},
                          {"0", 1, 0, 0}, {"a1", 2, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mapId) + " in mode " + std::to_string(c.multiplayer));
        FreshStore();
        Level::multiplayer = c.multiplayer;
        Level::SetMap(c.mapId);
        MainGameplay& main = Start();
        ASSERT_TRUE(main.map);
        const size_t expected = c.multiplayer == 0 ? main.map->waypoints.size() : 0;
        ASSERT_EQ(main.traffic_scripts.size(), expected);
        // Without this a map with no routes would match zero spawners and pass with nothing
        // checked.
        if (c.multiplayer == 0) {
            EXPECT_GT(expected, 0u);
        }
        for (size_t r = 0; r < expected; ++r) {
            const AI_Traffic& spawner = *main.traffic_scripts[r];
            // The spawners are components on the controller's own object, not objects of their
            // own.
            EXPECT_EQ(&spawner.Owner(), &main.Owner());
            EXPECT_EQ(spawner.waypointContainer.Get(), main.map->waypoints[r].Get()) << "in route order";
            EXPECT_EQ(spawner.truck.Get(), main.tempVehicle.Get());
            EXPECT_EQ(spawner.main.Get(), &main);
            EXPECT_EQ(spawner.minimumDistance, c.minimum);
            EXPECT_EQ(spawner.maximumDistance, c.maximum);
            // The route's child objects are its waypoints, one entry for each child.
            EXPECT_EQ(spawner.waypoints.size(), main.map->waypoints[r]->transform().ChildCount());
            EXPECT_FALSE(spawner.main_menu);
            EXPECT_FALSE(spawner.headlights_on);
        }
    }
}

// Steps through the start-up frame by frame. The loop body runs while go is still false, so its
// check covers each frame before the last one, and the checks after it see the state just as go
// was set.
TEST_F(DriveStartTest, TheDriveRunsOnlyOnceInit2HasEnded)
{
    MainGameplay& main = Load();
    EXPECT_FALSE(main.go);
    EXPECT_EQ(AudioListener::Volume(), 0.0f) << "silent while the drive comes up";
    while (frames_ < FrameBudget && !main.go) {
        EXPECT_FALSE(main.tempVehicle) << "nothing is spawned before the map is there";
        RunFrame();
    }
    ASSERT_TRUE(main.go);
    // Load set frames_ to 0, so this counts the frames of the start-up alone.
    EXPECT_GE(frames_, 2) << "the map load takes at least a frame";
    // Everything of the start-up stands in the frame that sets go.
    EXPECT_TRUE(main.vehicle && main.vController && main.showroom_vehicle && !main.points_warehouse.empty());
    EXPECT_EQ(main.vController->handbrakeValue, 1.0f);
    EXPECT_EQ(main.vController->gas, 0.0f);
    EXPECT_FALSE(main.vController->changed_gear);
    EXPECT_EQ(main.vController->gear_to_change, VehicleController::FirstGear);
    EXPECT_EQ(Clock::Scale(), 1.0f);
    EXPECT_TRUE(main.fade_to_transparent);
    // Holds because no frame has run since go was set; one more RunFrame would move the clock on.
    EXPECT_FLOAT_EQ(main.initial_last_update, Clock::Time());
    EXPECT_TRUE(main.transition->ActiveSelf());
}

TEST_F(DriveStartTest, TheLoadingSceneLeadsIntoADrive)
{
    // Start and Load would open "Gameplay" directly, so the engine is created here. frames_ is
    // still 0 from its initializer, and main_ stays null in this test.
    engine_ = std::make_unique<Engine>();
    Level::loadGame = 1;
    ASSERT_TRUE(Scenes::Load("LoadGameplay", LoadSceneMode::Single));
    // Searches anew on each call, because the controller does not exist until the loading scene
    // has brought in "Gameplay".
    auto running = [] {
        const MainGameplay* main = SceneObject::FindFirst<MainGameplay>();
        return main && main->go;
    };
    while (frames_ < FrameBudget && !running()) RunFrame();
    EXPECT_TRUE(running());
    EXPECT_EQ(Scenes::Find("LoadGameplay"), nullptr);
    EXPECT_NE(Scenes::Find("Maps/Cities/Amsterdam"), nullptr);
}

TEST_F(DriveStartTest, TheDebugLabelNamesTheTruckWithTwoDigits)
{
    // The label pads to two digits while the object's name does not: truck 9 gives "TRUCK09" and
    // "Truck9". 9 and 10 sit on either side of the change in width.
    const std::pair<int, const char*> cases[] = {{0, "TRUCK00"}, {9, "TRUCK09"}, {10, "TRUCK10"}};
    for (auto [truck, label] : cases) {
        FreshStore();
        Level::SetVehicle(truck);
        MainGameplay& main = Start();
        EXPECT_EQ(main.debugNameText->text, label);
        EXPECT_EQ(main.tempVehicle->name, "Truck" + std::to_string(truck));
    }
}

// A fresh store starts on the map of city 0, so that city's companies are the ones to be filled.
// Markers are compared with companies by index, which makes the order part of what is checked.
TEST_F(DriveStartTest, EveryCompanyOfTheCityGetsAWarehouseAndItsJobs)
{
    MainGameplay& main = Start();
    const City& amsterdam = *main.cities[0];
    // Must be an ASSERT: the loop uses the same index for both lists.
    ASSERT_EQ(main.points_warehouse.size(), amsterdam.companies.size());
    for (size_t k = 0; k < amsterdam.companies.size(); ++k) {
        const Company& company = *amsterdam.companies[k];
        const SceneObject& marker = *main.points_warehouse[k];
        ExpectNear(marker.transform().Position(), company.transform().Position(), "warehouse at the company");
        EXPECT_EQ(marker.tag, "point_warehouse");
        EXPECT_EQ(marker.GetComponent<Point>()->company.Get(), &company);
        // Checks that no slot in these five sets is null; a set with no entries would pass. For
        // the hard jobs, the first slot alone is checked.
        for (const auto* set : {&company.easy_jobs, &company.medium_jobs, &company.special_jobs, &company.timed_jobs,
                                &company.exploding_jobs}) {
            for (const Ref<Job>& job : *set) EXPECT_TRUE(job) << "company " << k;
        }
        EXPECT_TRUE(company.hard_jobs.front()) << "company " << k;
    }
    // Other cities wait for their own map.
    EXPECT_TRUE(main.cities[1]->companies[0]->easy_jobs.empty());

    main.LoadCityThings(); // as the debug key does: the markers are made anew
    RunFrame();
    EXPECT_EQ(main.points_warehouse.size(), amsterdam.companies.size());
    // Counts by tag in the scene as well as in the list, since an old marker left standing would
    // not show in points_warehouse.
    EXPECT_EQ(SceneObject::FindAllWithTag("point_warehouse").size(), amsterdam.companies.size());
}

TEST_F(DriveStartTest, RoadsAndHighwaysHaveNoWarehouses)
{
    Level::SetMap("a1");
    MainGameplay& main = Start();
    // Tells this case from a map that failed to load, which leaves the warehouse list empty too.
    EXPECT_TRUE(main.map);
    EXPECT_TRUE(main.points_warehouse.empty());
}

TEST_F(DriveStartTest, TheGarageCopyStandsInTheShowroomOnceThatSceneIsThere)
{
    Level::SetVehicle(12);
    MainGameplay& main = Start();
    ASSERT_TRUE(main.showroom_vehicle);
    SceneObject& copy = main.showroom_vehicle->Owner();
    EXPECT_EQ(copy.name, "Truck12 (Showroom)");
    ExpectNear(copy.transform().Position(), main.SpawnGarage->transform().Position(), "at the garage spawn");
    EXPECT_EQ(main.showroom_vehicle->main.Get(), &main);
    EXPECT_EQ(main.pause_menu->currVehicle, 12);
    ASSERT_TRUE(main.GarageCam);
    EXPECT_EQ(main.GarageCam->name, "GarageCamera");
    ASSERT_NE(main.GarageCam->GetComponent<Camera>(), nullptr);
    EXPECT_FALSE(main.GarageCam->GetComponent<Camera>()->Enabled()) << "off until the garage opens";
    EXPECT_TRUE(main.GarageCam->ActiveSelf()) << "found by name by the garage's 3D buttons";
    ASSERT_TRUE(main.GarageLight);
    EXPECT_EQ(main.GarageLight->name, "Garage_Light");
    EXPECT_FALSE(main.GarageLight->ActiveSelf()) << "off until the garage opens";
    // Allows up to five frames after go, because the start-up does not wait for "Showroom", and
    // stops as soon as the scene is there.
    for (int i = 0; i < 5 && !Scenes::Find("Showroom"); ++i) RunFrame();
    ASSERT_NE(Scenes::Find("Showroom"), nullptr) << "loaded without the start-up waiting for it";
    // The copy was already standing at the garage spawn before this scene arrived; by now it must
    // belong to the scene.
    EXPECT_EQ(copy.GetScene(), Scenes::Find("Showroom"));
}

TEST_F(DriveStartTest, TheTruckIsLinkedToTheControllerAndTheCamera)
{
    MainGameplay& main = Start();
    EXPECT_EQ(main.vehicle->main.Get(), &main);
    EXPECT_EQ(main.main_camera->main.Get(), &main);
    EXPECT_EQ(main.main_camera->veh_cameras.Get(), main.vehicle->veh_cameras.Get());
    // Rules out that the comparison above passed with both references null.
    EXPECT_TRUE(main.vehicle->veh_cameras);
    EXPECT_EQ(main.vController->vehicle.Get(), main.vehicle.Get());
    EXPECT_EQ(GameplayDataManager::gameplayData.Get(), main.gameplayData.Get());
    // Needed beside the line above, which two null references would also satisfy.
    EXPECT_TRUE(main.gameplayData);
}

TEST_F(DriveStartTest, TheSkyTakesTheStoredHourAndWeather)
{
    struct Case {
        float hour;
        int weather;
        int clouds, kind;
    };
    const Case cases[] = {{18.5f, 0, SkyController::CloudsFew, SkyController::WeatherClear},
                          {6, 1, SkyController::CloudsScattered, SkyController::WeatherFog},
                          {12, 2, SkyController::CloudsOvercast, SkyController::WeatherStorm},
                          // Only 0, 1 and 2 reach the sky at the start; the scene's own sky stays.
                          {12, 4, SkyController::CloudsNone, SkyController::WeatherDust}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weather);
        FreshStore();
        Level::SetGameTime(c.hour);
        Level::SetWeather(c.weather);
        MainGameplay& main = Load();
        // This pair is not what weathers 0, 1 and 2 lead to, so those rows prove that the start-up
        // set the sky. With weather 4 the pair must survive, while the stored hour of 12 is still
        // taken over.
        main.sky_script->SetWeather(SkyController::CloudsNone, SkyController::WeatherDust); // as the scene might set it
        while (frames_ < FrameBudget && !main.go) RunFrame();
        EXPECT_EQ(main.sky_script->hour, c.hour);
        EXPECT_EQ(main.sky_script->cloudKind, c.clouds);
        EXPECT_EQ(main.sky_script->weatherKind, c.kind);
    }
}

TEST_F(DriveStartTest, TheHudButtonsFollowTheOnlineModeAndTheFirstStartShowsTheDrivingModes)
{
    struct Case {
        int multiplayer;
        int drivingPopup;
        int speed;
        bool cbRadio, changeTruck, upgradeTruck, drivingModePanel;
        const char* unit;
    };
    // The rows change mode, popup flag and speed unit together. The CB radio shows in mode 1
    // alone, the two truck buttons disappear in mode 2, and the driving mode panel opens in the
    // row whose popup flag is still 0.
    const Case cases[] = {{0, 0, 0, false, true, true, true, "KM/H"},
                          {1, 1, 1, true, true, true, false, "MPH"},
                          {2, 1, 0, false, false, false, false, "KM/H"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.multiplayer);
        FreshStore();
        Level::multiplayer = c.multiplayer;
        Level::SetSetDrivingPopup(c.drivingPopup);
        Level::SetSpeed(c.speed);
        MainGameplay& main = Start();
        EXPECT_EQ(main.btn_cb_radio->ActiveSelf(), c.cbRadio);
        EXPECT_EQ(main.btn_change_truck->ActiveSelf(), c.changeTruck);
        EXPECT_EQ(main.btn_upgrade_truck->ActiveSelf(), c.upgradeTruck);
        EXPECT_FALSE(main.btn_cancel_job->ActiveSelf());
        EXPECT_FALSE(main.steering_wheel->visible);
        EXPECT_EQ(main.Panel_DrivingMode->Owner().ActiveSelf(), c.drivingModePanel);
        EXPECT_EQ(main.speed_unit_label->text, c.unit);
        EXPECT_FALSE(MainGameplay::controller_connected);
        EXPECT_EQ(main.orange, main.timer_label->color) << "orange is the timer label's own colour";
    }
}

// The end-to-end start: the truck settles on the road of the stored map and stays there.
TEST_F(DriveStartTest, TheTruckStandsOnTheRoadOfTheStoredMap)
{
    Level::SetMap("14");
    MainGameplay& main = Start();
    ASSERT_NE(Scenes::Find("Maps/Cities/Paris"), nullptr);
    // Taken in the frame that set go, before the physics has had time to settle the truck.
    const Vector3 start = main.tempVehicle->transform().Position();
    for (int i = 0; i < 120; ++i) RunFrame();
    const Vector3 now = main.tempVehicle->transform().Position();
    // Measures horizontal drift alone; the height has its own limits below: at most 0.01 up and
    // less than 1.5 down.
    EXPECT_LT(std::hypot(now.x - start.x, now.z - start.z), 0.5f) << "it stays where it was put";
    EXPECT_LT(now.y, start.y + Close);
    EXPECT_GT(now.y, start.y - 1.5f) << "it settles on its body, never through the road";
    // What lies under it is a road of the map.
    const SceneObject* ground = nullptr;
    float nearest = 0;
    // The ray starts 10 above the truck and is 30 long, so it reaches 20 below the truck's
    // position. Starting above means that it can hit the truck itself, hence the filter on its
    // children.
    for (const RaycastHit& hit : Physics::RaycastAll(now + Vector3{0, 10, 0}, Vector3{0, -1, 0}, 30)) {
        const SceneObject& object = hit.collider->Owner();
        if (object.transform().IsChildOf(main.tempVehicle->transform())) continue;
        // Keeps the closest hit whatever order they come in. The test for a null ground accepts
        // the first one, so the starting 0 in nearest is never compared.
        if (!ground || hit.distance < nearest) ground = &object, nearest = hit.distance;
    }
    ASSERT_NE(ground, nullptr);
    EXPECT_TRUE(ground->transform().IsChildOf(main.tempMap->transform().Find("Roads")->Owner().transform()))
        << ground->name;
}

} // namespace
