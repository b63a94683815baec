// Paris with its detail layer as the maps are written, light placeholders under FastLoaders, loaded
// with the frame that swaps them for the templates, against the same map written with its pieces
// built in place ("Bench/Cities/Paris", which the generator writes for this), headless and in the
// same run. The templates are loaded before the clock starts in both, as the gameplay scene has
// loaded them long before a map comes.
//
// Figure to hold: placeholders/in place <= 1. On a busy machine, run with
// --benchmark_repetitions=6 --benchmark_enable_random_interleaving=true so load falls on both alike.
#include "bench/support/RatioMain.h"

#include "career/Level.h"
#include "career/MainLoader.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/ContentRoots.h"
#include "platform/scene/Scenes.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr double figureToHold = 1.0;
constexpr const char* placeholdersName = "ParisWithPlaceholders";
constexpr const char* inPlaceName = "ParisWithPiecesInPlace";
constexpr const char* Paris = "14";

void LoadAndRunAFrame(benchmark::State& state, const std::string& scene)
{
    ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
    Log::SetMinimumLevel(LogLevel::Warning);
    Level::SetMap(Paris);
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        SceneObject::Create("MainLoader").AddComponent<MainLoader>();
        state.ResumeTiming();
        const bool loaded = Scenes::Load(scene, LoadSceneMode::Additive) && Scenes::Load(scene + "_A", LoadSceneMode::Additive);
        engine->RunFrame(); // the placeholders' frame; the colliders reach the physics world
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
        if (!loaded) {
            state.SkipWithError("the generated map is missing");
            break;
        }
    }
}

void ParisWithPlaceholders(benchmark::State& state) { LoadAndRunAFrame(state, "Maps/Cities/Paris"); }
BENCHMARK(ParisWithPlaceholders)->Unit(benchmark::kMillisecond)->UseRealTime();

void ParisWithPiecesInPlace(benchmark::State& state) { LoadAndRunAFrame(state, "Bench/Cities/Paris"); }
BENCHMARK(ParisWithPiecesInPlace)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunWithRatio(argc, argv, {placeholdersName, inPlaceName, "placeholders/in place time for Paris", figureToHold});
}
