// One map switch, Amsterdam to the highway a1, headless on the game's own content: from the frame
// the switch task starts in (the pending 1.5 s of driving are not the switch's) to its end, against
// the drive start-up onto a1 (the gameplay scene's load until the drive runs), in the same run.
//
// Figure to hold: switch/start-up time <= 1.2. On a busy machine, run with
// --benchmark_repetitions=6 --benchmark_enable_random_interleaving=true so load falls on both alike.
#include "bench/support/RatioMain.h"

#include "career/Level.h"
#include "career/MainGameplay.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/ContentRoots.h"
#include "platform/scene/Scenes.h"
#include "platform/store/StoredSettings.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr double figureToHold = 1.2;
constexpr const char* switchName = "SwitchAmsterdamToA1";
constexpr const char* startName = "DriveStartOntoA1";
constexpr int FrameBudget = 400;

void FreshStore(const char* mapId)
{
    ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
    Log::SetMinimumLevel(LogLevel::Warning);
    StoredSettings::UseInMemory();
    Level::ResetForTests();
    Level::SetMap(mapId);
}

// Loads "Gameplay" and runs frames until the drive runs; none when it never does.
MainGameplay* StartDrive(Engine& engine)
{
    if (!Scenes::Load("Gameplay", LoadSceneMode::Single)) return nullptr;
    MainGameplay* main = SceneObject::FindFirst<MainGameplay>();
    for (int frame = 0; main && !main->go && frame < FrameBudget; ++frame) engine.RunFrame();
    return main && main->go ? main : nullptr;
}

void DriveStartOntoA1(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        FreshStore("a1");
        auto engine = std::make_unique<Engine>();
        state.ResumeTiming();
        if (!StartDrive(*engine)) {
            state.SkipWithError("the drive did not start on a1");
            break;
        }
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(DriveStartOntoA1)->Unit(benchmark::kMillisecond)->UseRealTime();

void SwitchAmsterdamToA1(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        FreshStore("0");
        auto engine = std::make_unique<Engine>();
        MainGameplay* main = StartDrive(*engine);
        // The showroom's background load has landed, as it has long before a truck reaches an edge.
        for (int frame = 0; main && !Scenes::Find("Showroom") && frame < FrameBudget; ++frame) engine->RunFrame();
        if (main) main->BeginSwitchMap("a1", 0);
        if (!main || !main->switching_map) {
            state.SkipWithError("the switch was not begun");
            break;
        }
        // As if the truck had driven on for the pending time: the task starts with the next frame.
        main->switchmap_last_update = Clock::Time() - 1.6f;
        state.ResumeTiming();
        engine->RunFrame();
        for (int frame = 0; main->switchmap_running && frame < FrameBudget; ++frame) engine->RunFrame();
        state.PauseTiming();
        const bool arrived = !main->switching_map && !main->switchmap_running && Level::GetMap() == "a1";
        engine.reset();
        state.ResumeTiming();
        if (!arrived) {
            state.SkipWithError("the switch did not arrive on a1");
            break;
        }
    }
}
BENCHMARK(SwitchAmsterdamToA1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunWithRatio(argc, argv, {switchName, startName, "switch/start-up time onto a1", figureToHold});
}
