// A frame of a drive in Paris from its start point, drawn by the OpenGL backend in an offscreen
// 1280x720 window, at the lowest quality tier (-1) against the highest (3), in the same run.
// The figure is the ratio of frame times, lowest/highest; the `renderers` counter of each shows
// how many renderers the main camera drew, whose ratio tells the same from the culling's side.
// Both must stay below 1. On a busy machine, run with --benchmark_repetitions=6
// --benchmark_enable_random_interleaving=true so load falls on both alike.
#include "bench/support/RatioMain.h"

#include "career/Level.h"
#include "career/MainGameplay.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/resources/ContentRoots.h"
#include "platform/scene/Scenes.h"
#include "platform/screen/Display.h"
#include "platform/store/StoredSettings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr double figureToHold = 1.0;
constexpr const char* lowestName = "ParisViewAtLowestTier";
constexpr const char* highestName = "ParisViewAtHighestTier";
constexpr const char* parisMapId = "14";
constexpr int FrameBudget = 400;
constexpr int SettleFrames = 30; // the camera rig has reached the truck, meshes are on the GPU

bool OpenBenchWindow()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowOptions options;
    options.hidden = true;
    return OpenWindow(options) && RenderWorld::Current().DrawsWithGl();
}

MainGameplay* StartDrive(Engine& engine)
{
    if (!Scenes::Load("Gameplay", LoadSceneMode::Single)) return nullptr;
    MainGameplay* main = SceneObject::FindFirst<MainGameplay>();
    for (int frame = 0; main && !main->go && frame < FrameBudget; ++frame) engine.RunFrame();
    return main && main->go ? main : nullptr;
}

size_t RenderersOfMainCamera()
{
    const Camera* main = Camera::Main();
    for (const CameraView& view : RenderWorld::Current().LastFrameViews())
        if (view.camera == main) return view.renderers.size();
    return 0;
}

void ParisViewAtTier(benchmark::State& state, int tier)
{
    ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
    Log::SetMinimumLevel(LogLevel::Warning);
    StoredSettings::UseInMemory();
    Level::ResetForTests();
    Level::SetMap(parisMapId);
    Level::SetDeviceRange(tier);
    Engine engine;
    if (!OpenBenchWindow()) return state.SkipWithError("no OpenGL 3.3 context");
    if (!StartDrive(engine)) return state.SkipWithError("the drive did not start in Paris");
    engine.RunFrames(SettleFrames);
    for (auto _ : state) engine.RunFrame();
    state.counters["renderers"] = static_cast<double>(RenderersOfMainCamera());
}

void ParisViewAtLowestTier(benchmark::State& state) { ParisViewAtTier(state, -1); }
void ParisViewAtHighestTier(benchmark::State& state) { ParisViewAtTier(state, 3); }
BENCHMARK(ParisViewAtLowestTier)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ParisViewAtHighestTier)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunWithRatio(argc, argv, {lowestName, highestName, "lowest/highest tier frame time in Paris", figureToHold});
}
