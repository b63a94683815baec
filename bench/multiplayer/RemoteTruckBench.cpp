// A second of the drive in Amsterdam, headless on the game's own content, with seven other
// players' trucks and trailers close by (names shown, wheels turning) fed a pose and a trailer
// pose each four times a second, against the same second of the same drive without them.
//
// Figure to hold: ours/bare time per second of driving <= 1.2. On a busy machine, run with
// --benchmark_repetitions=6 --benchmark_enable_random_interleaving=true so load falls on both alike.
#include "bench/support/RatioMain.h"

#include "career/Level.h"
#include "career/MainGameplay.h"
#include "multiplayer/Gameplay_GPGS.h"
#include "multiplayer/RoomEventRecord.h"
#include "multiplayer/VehicleMultiplayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/ContentRoots.h"
#include "platform/scene/Scenes.h"
#include "platform/store/StoredSettings.h"
#include "truck/Vehicle.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr double figureToHold = 1.2;
constexpr const char* oursName = "DriveSecondWithSevenRemoteTrucks";
constexpr const char* bareName = "DriveSecondAlone";
constexpr int FrameBudget = 400;
constexpr int RemoteTrucks = 7;
constexpr int FramesPerSecond = 60;
constexpr int FramesPerPose = 15; // four poses a second

template <uint8_t Code> std::vector<uint8_t> Stamped(typename RoomEventRecord<Code>::Record record)
{
    record.msg_id = RoomEventRecord<Code>::MsgId;
    return record.Serialize();
}

struct Drive {
    std::unique_ptr<Engine> engine;
    MainGameplay* main = nullptr;
    Gameplay_GPGS* room = nullptr;
    int frame = 0;
};

Drive StartDrive()
{
    ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
    Log::SetMinimumLevel(LogLevel::Error);
    StoredSettings::UseInMemory();
    Level::ResetForTests();
    Level::SetMap("0");
    Drive drive;
    drive.engine = std::make_unique<Engine>();
    if (!Scenes::Load("Gameplay", LoadSceneMode::Single)) return drive;
    MainGameplay* main = SceneObject::FindFirst<MainGameplay>();
    for (int frame = 0; main && !main->go && frame < FrameBudget; ++frame) drive.engine->RunFrame();
    if (!main || !main->go) return drive;
    drive.main = main;
    drive.room = main->multiplayer_gpgs.Get();
    return drive;
}

// Seven members' trucks in a ring around the player's truck, each with its trailer.
bool SpawnRemoteTrucks(Drive& drive)
{
    if (!drive.room) return false;
    drive.room->SetupPlayers(nullptr); // outside a room its own sends go nowhere
    for (int member = 1; member <= RemoteTrucks; ++member) {
        drive.room->OnRoomEvent(51, Stamped<51>(SpawnGPGS{0, member % 41, member % 21, "Member"}), member);
    }
    return drive.room->players.size() == RemoteTrucks;
}

void FeedPoses(Drive& drive)
{
    const Vector3 centre = drive.main->vehicle ? drive.main->vehicle->Owner().transform().Position() : Vector3{};
    const float t = static_cast<float>(drive.frame) / FramesPerSecond;
    for (int member = 1; member <= RemoteTrucks; ++member) {
        const float angle = static_cast<float>(member) * 0.9f + t * 0.2f;
        VehicleHandlerGPGS pose;
        pose.positionX = centre.x + 30 * std::sin(angle);
        pose.positionY = centre.y;
        pose.positionZ = centre.z + 30 * std::cos(angle);
        pose.rotationY = angle * 57.3f + 90;
        pose.speed = 30;
        drive.room->OnRoomEvent(52, Stamped<52>(pose), member);
        TrailerHandlerGPGS trailer;
        trailer.rotationY = pose.rotationY;
        drive.room->OnRoomEvent(54, Stamped<54>(trailer), member);
    }
}

void RunSecond(Drive& drive, bool remote)
{
    for (int i = 0; i < FramesPerSecond; ++i, ++drive.frame) {
        if (remote && drive.frame % FramesPerPose == 0) FeedPoses(drive);
        drive.engine->RunFrame();
    }
}

void DriveSecondAlone(benchmark::State& state)
{
    Drive drive = StartDrive();
    if (!drive.main) {
        state.SkipWithError("the drive did not start");
        return;
    }
    RunSecond(drive, false);
    for (auto _ : state) RunSecond(drive, false);
}
BENCHMARK(DriveSecondAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void DriveSecondWithSevenRemoteTrucks(benchmark::State& state)
{
    Drive drive = StartDrive();
    if (!drive.main || !SpawnRemoteTrucks(drive)) {
        state.SkipWithError("the drive or its remote trucks did not start");
        return;
    }
    RunSecond(drive, true);
    for (auto _ : state) RunSecond(drive, true);
}
BENCHMARK(DriveSecondWithSevenRemoteTrucks)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    return RunWithRatio(argc, argv, {oursName, bareName, "ours/bare time per second of driving", figureToHold});
}
