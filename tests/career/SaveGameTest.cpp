#include "tests/career/SavedDriveFixture.h"

#include "career/LevelKeys.h"
#include "platform/engine/Log.h"
#include "platform/sky/SkyController.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoredSettings.h"
#include "tests/platform/store/KillingVfs.h"
#include "tests/platform/store/TempFolder.h"

#include <chrono>
#include <climits>
#include <csignal>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr int Truck = 3;
constexpr float ModelTank = 750; // truck 3's tank, as its template carries it

// Every key the game stores through Level, for every truck.
std::vector<std::string> EveryLevelKey()
{
    std::vector<std::string> keys;
#define PLAIN_KEY(type, Name, key, fallback) keys.emplace_back(key);
    LEVEL_SETTINGS(PLAIN_KEY)
    LEVEL_ROUTED_SETTINGS(PLAIN_KEY)
#define TRUCK_KEY(type, Name, stem, fallback, IdType)                                                                \
    for (int id = 0; id < Level::total_trucks; ++id) keys.push_back(Level::TruckKey(stem, id));
    LEVEL_TRUCK_SETTINGS(TRUCK_KEY)
#define TRIPLE_KEY(Name, stem)                                                                                       \
    for (const char* axis : {"_x", "_y", "_z"}) keys.push_back(std::string(stem) + axis);
    LEVEL_TRIPLE_SETTINGS(TRIPLE_KEY)
#undef PLAIN_KEY
#undef TRUCK_KEY
#undef TRIPLE_KEY
    return keys;
}

// The stored value of every Level key, whatever its type; absent keys are left out.
std::map<std::string, std::string> Snapshot(const SettingsStore& store)
{
    std::map<std::string, std::string> values;
    for (const std::string& key : EveryLevelKey()) {
        if (!store.HasKey(key)) continue;
        values[key] = std::to_string(store.GetInt(key, INT_MIN)) + " | " + std::to_string(store.GetFloat(key, -1e30f))
            + " | " + store.GetString(key, "\x01");
    }
    return values;
}

struct Pose {
    Vector3 position, euler;
};

// The drive as the player leaves it: the truck somewhere on the map with its own state.
void SetUpDrive(MainGameplay& main, const Pose& truck, float fuel, int damage, int fatigue)
{
    main.tempVehicle->transform().SetPositionAndRotation(truck.position, Quaternion::FromEuler(truck.euler));
    main.vehicle->current_fuel_left = fuel;
    main.vehicle->damage = damage;
    main.fatigue_seconds = fatigue;
}

class SaveGameTest : public SavedDriveTest {};

TEST_F(SaveGameTest, ADriveComesBackAsItWasSaved)
{
    struct Case {
        const char* name;
        std::optional<int> cargo; // none: no job
        Job::JobType type;
        bool coupled;
        float timeLeft;
        bool explosive;
        float cargoHealth;
        // After the restart:
        bool jobBack, timerRunning;
        float restoredTimeLeft;
    };
    const Case cases[] = {
        {"no job", std::nullopt, Job::JobType::Regular, false, 0, false, 100, false, false, 0},
        {"a trailer still waiting", 3, Job::JobType::Regular, false, 0, false, 100, false, false, 0},
        {"coupled regular", 3, Job::JobType::Regular, true, 0, false, 100, true, false, 0},
        {"coupled timed", 15, Job::JobType::Timed, true, 87.6f, false, 100, true, true, 87},
        {"coupled explosive", 14, Job::JobType::Explosive, true, 0, true, 42.5f, true, false, 0},
    };
    const Pose truck{{-6400, 0.3f, 6500}, {2, 45, 3}};
    const Pose trailerPose{{-6390, 1, 6520}, {4, 30, 2}}; // anywhere but the hitch
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshStore();
        Level::SetVehicle(Truck);
        MainGameplay& first = Start();
        SetUpDrive(first, truck, 432.5f, 6, 1234);
        first.sky_script->SetHour(17.25f);
        first.weather = 2;
        if (c.cargo) {
            SceneObject& trailer = TakeJob(first, *c.cargo, c.type, trailerPose.position, trailerPose.euler);
            if (c.coupled) Couple(first, trailer);
            first.timeLeft = c.timeLeft;
            first.explosive_cargo = c.explosive;
            first.cargo_damage = c.cargoHealth;
        }
        first.SaveGame();
        EXPECT_EQ(Level::GetSavedOnce(), 1);
        EXPECT_EQ(Level::GetTrailer(), c.jobBack ? 1 : 0);
        if (!c.jobBack) {
            EXPECT_FALSE(StoredSettings::Current().HasKey("job_cargo")) << "a job without its trailer is not saved";
        }

        MainGameplay& main = Start();
        ASSERT_TRUE(main.tempVehicle && main.vehicle);
        ExpectNear(main.tempVehicle->transform().Position(), truck.position, "truck position");
        ExpectNear(main.tempVehicle->transform().EulerAngles(), truck.euler, "truck rotation");
        EXPECT_EQ(main.vehicle->current_fuel_left, 432.5f);
        EXPECT_EQ(main.vehicle->damage, 6);
        EXPECT_EQ(main.fatigue_seconds, 1234);
        EXPECT_EQ(main.sky_script->hour, 17.25f);
        EXPECT_EQ(main.sky_script->cloudKind, SkyController::CloudsOvercast) << "stored weather 2";
        EXPECT_EQ(main.isTimerRunning, c.timerRunning);
        if (c.timerRunning) {
            EXPECT_EQ(main.timeLeft, c.restoredTimeLeft);
        }
        EXPECT_EQ(main.explosive_cargo, c.explosive);
        EXPECT_EQ(main.cargo_damage, c.cargoHealth);
        ASSERT_EQ(static_cast<bool>(main.current_job), c.jobBack);
        ASSERT_EQ(static_cast<bool>(main.spawned_trailer), c.jobBack);
        if (!c.jobBack) continue;
        const Job& job = *main.current_job;
        EXPECT_EQ(job.job_cargo, *c.cargo);
        EXPECT_EQ(job.job_type, c.type);
        EXPECT_EQ(job.dest_city_id, 4);
        EXPECT_EQ(job.dest_company_id, 2);
        EXPECT_EQ(job.reward, 7300);
        EXPECT_EQ(job.distance, 321.5f);
        // At the hitch, wherever it stood, with the saved yaw and neither pitch nor roll.
        const Transform& trailer = main.spawned_trailer->transform();
        ExpectNear(trailer.Position(), main.vehicle->trailer_attach->transform().Position(), "trailer at the hitch");
        ExpectNear(trailer.EulerAngles(), {0, trailerPose.euler.y, 0}, "trailer rotation");
    }
}

// The store is a file on the player's device and may hold anything.
TEST_F(SaveGameTest, ASavedJobTheMapsDoNotKnowIsDroppedAndTheDriveGoesOn)
{
    struct Case {
        int cargo, city, company;
        const char* said;
    };
    const Case cases[] = {{21, 4, 0, "cargo 21"}, {-1, 4, 0, "cargo -1"}, {3, 26, 0, "city 26"}, {3, 4, 99, "company 99"},
                          {3, -1, 0, "city -1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        FreshStore();
        Level::SetVehicle(Truck);
        Level::SetSavedOnce(1);
        Level::SetVehiclePos(-6400, 0.3f, 6500);
        Level::SetTrailer(1);
        Level::SetJobCargo(c.cargo);
        Level::SetJobDestCity(c.city);
        Level::SetJobDestCompany(c.company);
        Level::SetFuel(Truck, 200);
        ScopedLogCapture log;
        MainGameplay& main = Start();
        ASSERT_TRUE(main.vehicle);
        ExpectNear(main.tempVehicle->transform().Position(), {-6400, 0.3f, 6500}, "the saved truck");
        EXPECT_EQ(main.vehicle->current_fuel_left, 200);
        EXPECT_FALSE(main.current_job);
        EXPECT_FALSE(main.spawned_trailer);
        EXPECT_TRUE(log.Contains(c.said)) << log.Text();
    }
}

// Three saves of one drive: the statistics hold what was driven, played and retried, once.
TEST_F(SaveGameTest, StatisticsAfterSeveralSavesHoldWhatTheDriveDid)
{
    Level::SetVehicle(Truck);
    Level::SetTotalDistance(100);
    Level::SetTruckDistance(Truck, 40);
    Level::SetTotalTime(1000);
    Level::SetTotalRetries(5);
    MainGameplay& main = Start();
    struct Leg {
        float odometer;                            // the truck's distance since its spawn
        std::chrono::milliseconds playedSinceSave; // wall-clock time since the previous save
        int retries;                               // the drive's count so far
    };
    // 10.7 + 5.6 + 3.9 = 20.2 s: the fractions add up to whole seconds across saves.
    const Leg legs[] = {{5, 10700ms, 1}, {12, 5600ms, 1}, {20, 3900ms, 3}};
    main.start_game_time = std::chrono::system_clock::now();
    for (const Leg& leg : legs) {
        main.vehicle->distance_in_game_km = leg.odometer;
        main.start_game_time -= leg.playedSinceSave;
        main.retries = leg.retries;
        main.SaveGame();
    }
    EXPECT_FLOAT_EQ(Level::GetTotalDistance(), 120);
    EXPECT_FLOAT_EQ(Level::GetTruckDistance(static_cast<float>(Truck)), 60);
    EXPECT_EQ(Level::GetTotalTime(), 1020);
    EXPECT_EQ(Level::GetTotalRetries(), 8);
}

TEST_F(SaveGameTest, OnlinePlayLeavesTheStoreAsItWas)
{
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        FreshStore();
        Level::SetVehicle(Truck);
        Level::SetFuel(Truck, 500);
        Level::multiplayer = mode;
        Level::dest_city = 2, Level::cargo_id = 3, Level::reward = 5000;
        MainGameplay& main = Start();
        SetUpDrive(main, {{-6400, 0.3f, 6500}, {0, 45, 0}}, 432.5f, 6, 1234);
        main.vehicle->distance_in_game_km = 30;
        main.retries = 2;
        Level::SetVehicle(7); // the garage's choice, before it asks for the change
        const std::map<std::string, std::string> before = Snapshot(StoredSettings::Current());
        main.SaveGame();
        main.SetMaxFuel();
        main.ChangeVehicle();
        ASSERT_EQ(main.tempVehicle->name, "Truck7") << "the change itself happens online too";
        main.SaveGame();
        EXPECT_EQ(Snapshot(StoredSettings::Current()), before);
    }
}

// The game killed in the middle of a save, at every file write the save makes: the start-up must
// find the previous drive or the new one whole, never a mix of the two.
TEST_F(SaveGameTest, ASaveCutShortByAKillLeavesThePreviousOrTheNewDriveWhole)
{
    TempFolder folder;
    const std::filesystem::path file = folder.Path() / "settings.db";
    const std::filesystem::path pristine = folder.Path() / "previous.db";
    auto openFile = [&file] { return SettingsStore::OpenFile(file, [](std::string_view) {}); };
    auto resetToPrevious = [&] {
        for (const char* companion : {"-wal", "-shm"}) std::filesystem::remove(std::filesystem::path(file) += companion);
        std::filesystem::copy_file(pristine, file, std::filesystem::copy_options::overwrite_existing);
    };

    Level::SetVehicle(Truck);
    MainGameplay& main = Start();
    // Background loads run on worker threads; a child process must not be forked with one busy.
    while (frames_ < FrameBudget && !Scenes::Find("Showroom")) RunFrame();
    ASSERT_NE(Scenes::Find("Showroom"), nullptr);

    // The previous drive: no job, on the file.
    SetUpDrive(main, {{-6400, 0.3f, 6500}, {0, 45, 0}}, 432.5f, 6, 1234);
    StoredSettings::Install(openFile());
    Level::SetVehicle(Truck);
    main.SaveGame();
    StoredSettings::UseInMemory(); // closes the file
    std::filesystem::copy_file(file, pristine);

    // The new drive differs in every part: pose, truck state, a coupled timed job, statistics.
    SetUpDrive(main, {{-6300, 0.5f, 6600}, {0, 90, 0}}, 300, 9, 700);
    Couple(main, TakeJob(main, 15, Job::JobType::Timed, {-6290, 1, 6610}, {0, 80, 0}));
    main.timeLeft = 55;
    main.vehicle->distance_in_game_km = 12;
    main.retries = 1;
    main.sky_script->SetHour(20);
    // Played time comes from the wall clock; with the drive's start ahead of it every save below
    // counts none, so two saves compare equal however slowly the children run.
    main.start_game_time = std::chrono::system_clock::now() + std::chrono::hours(24);

    // Returns how the child ended: true when it was killed.
    auto saveInChild = [&](int killAtWrite) {
        resetToPrevious();
        const pid_t child = fork();
        if (child == 0) {
            KillingVfs::Install();
            std::unique_ptr<SettingsStore> store = openFile();
            if (!store) _exit(2);
            StoredSettings::Install(std::move(store));
            KillingVfs::KillAtWrite(killAtWrite);
            main.SaveGame();
            _exit(0);
        }
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        EXPECT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "child status " << status;
        return killed;
    };

    const std::map<std::string, std::string> previous = Snapshot(*openFile());
    ASSERT_FALSE(saveInChild(0));
    const std::map<std::string, std::string> saved = Snapshot(*openFile());
    ASSERT_NE(previous, saved);

    int kills = 0;
    for (int write = 1; write < 200; ++write) {
        SCOPED_TRACE("killed at write " + std::to_string(write));
        const bool killed = saveInChild(write);
        const std::map<std::string, std::string> found = Snapshot(*openFile());
        EXPECT_TRUE(found == previous || found == saved) << "a mix of two drives";
        if (!killed) {
            EXPECT_EQ(found, saved);
            break;
        }
        ++kills;
    }
    EXPECT_GE(kills, 1);

    // And the start-up places what it finds: here the last drive cut short.
    saveInChild(1);
    StoredSettings::Install(openFile());
    MainGameplay& restarted = Start();
    ExpectNear(restarted.tempVehicle->transform().Position(), {-6400, 0.3f, 6500}, "the previous drive's truck");
    EXPECT_FALSE(restarted.current_job);
}

} // namespace
