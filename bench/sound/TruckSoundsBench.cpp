// The frame of a drive whose truck and coupled trailer mix their sounds into memory, against the
// same drive with their sound components taken off, in one run, headless on the game's own
// content (Amsterdam, no traffic). Each iteration starts a fresh drive, couples a trailer at the
// hitch, pulls away under the scripted key W and times a block of frames once under way.
//
// Figure to hold: with/without sounds <= 1.1. The counter "heard" gives the sources playing above
// volume 0 at the end (the throttle loop, the whine and the two winds). On a busy machine, run with
// --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true so load falls on both alike.
#include "bench/support/RatioMain.h"

#include "career/Level.h"
#include "career/MainGameplay.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MemoryAudioOutput.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scenes.h"
#include "platform/store/StoredSettings.h"
#include "traffic/AI_Traffic.h"
#include "truck/SoundController.h"
#include "truck/Vehicle.h"

#include <memory>
#include <string>

namespace {

constexpr int FrameBudget = 400;
constexpr float PullAwaySeconds = 4;
constexpr int TimedFrames = 240;

struct Drive {
    std::unique_ptr<Engine> engine;
    MainGameplay* main = nullptr;
    ScriptedInputBackend* script = nullptr;
};

void RunFor(Engine& engine, float seconds)
{
    const float until = Clock::Time() + seconds;
    while (Clock::Time() < until) engine.RunFrame();
}

// A fresh drive with the engine running and a trailer coupled; none when it never starts.
Drive StartDrive()
{
    ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
    Log::SetMinimumLevel(LogLevel::Warning);
    StoredSettings::UseInMemory();
    Level::ResetForTests();
    Level::SetSetDrivingPopup(1);
    Drive drive;
    drive.engine = std::make_unique<Engine>();
    drive.engine->Module<AudioSystem>().SetOutput(std::make_unique<MemoryAudioOutput>(48000));
    if (!Scenes::Load("Gameplay", LoadSceneMode::Single)) return {};
    auto backend = std::make_unique<ScriptedInputBackend>();
    drive.script = backend.get();
    Input::Module().SetBackend(std::move(backend));
    if (!Input::Module().LoadBindingsFile(std::string(GAME_CONTENT_DIR) + "/input.json")) return {};
    drive.main = SceneObject::FindFirst<MainGameplay>();
    for (int frame = 0; drive.main && !drive.main->go && frame < FrameBudget; ++frame) drive.engine->RunFrame();
    if (!drive.main || !drive.main->go || !drive.main->vehicle) return {};
    for (const Ref<AI_Traffic>& spawner : drive.main->traffic_scripts) {
        if (spawner) spawner->KillAllCars();
        if (spawner) spawner->SetEnabled(false);
    }
    RunFor(*drive.engine, 2); // the engine starts and its sounds come on
    Vehicle& truck = *drive.main->vehicle;
    const auto* original = Resources::Load<SceneObject>("Trailers/trailer0");
    if (!original || !truck.trailer_attach) return {};
    truck.trailer = Instantiate(*original, truck.trailer_attach->transform().Position(), truck.transform().Rotation());
    truck.AttachTrailer();
    return drive;
}

// Takes the sound components and every source they made off the truck and the trailer.
void RemoveSounds(Drive& drive)
{
    for (SoundController* sounds : SceneObject::FindAll<SoundController>()) {
        for (AudioSource* source : sounds->Owner().GetComponentsInChildren<AudioSource>()) {
            if (source->Owner().name == "audio") Destroy(&source->Owner());
        }
        Destroy(sounds);
    }
    drive.engine->RunFrame();
}

void DriveFrames(benchmark::State& state, bool sounds)
{
    int heard = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Drive drive = StartDrive();
        if (!drive.main) {
            state.SkipWithError("the drive did not start");
            break;
        }
        if (!sounds) RemoveSounds(drive);
        drive.script->At(Clock::UnscaledTime()).Press("w");
        RunFor(*drive.engine, PullAwaySeconds);
        state.ResumeTiming();
        for (int frame = 0; frame < TimedFrames; ++frame) drive.engine->RunFrame();
        state.PauseTiming();
        heard = 0;
        for (AudioSource* source : SceneObject::FindAll<AudioSource>()) {
            if (source->IsPlaying() && source->volume > 0) ++heard;
        }
        drive = {};
        state.ResumeTiming();
    }
    state.counters["frames"] = TimedFrames;
    state.counters["heard"] = heard; // sources playing above volume 0 at the end
}

// The first drive of a run loads the content for all the others: timed by neither.
void WarmUp(benchmark::State& state)
{
    for (auto _ : state) Drive drive = StartDrive();
}
void WithSounds(benchmark::State& state) { DriveFrames(state, true); }
void WithoutSounds(benchmark::State& state) { DriveFrames(state, false); }
BENCHMARK(WarmUp)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(WithSounds)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(WithoutSounds)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return RunWithRatio(argc, argv, {"WithSounds", "WithoutSounds", "with/without truck sounds, frame time", 1.1});
}
