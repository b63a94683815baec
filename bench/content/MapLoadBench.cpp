// Loading one city map with its detail layer, headless, as the drive start-up does. The figure is
// the load against a budget of 100 ms (`budget_share`, to stay well under 1), and the detail
// layer's share against the bare map in the same run.
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/Physics.h"
#include "platform/resources/ContentRoots.h"
#include "platform/scene/Scenes.h"

#include <benchmark/benchmark.h>

namespace {

constexpr double LoadBudgetSeconds = 0.1;

void LoadMap(benchmark::State& state, const char* map, bool withDetail)
{
    ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
    Log::SetMinimumLevel(LogLevel::Warning);
    for (auto _ : state) {
        Engine engine;
        bool loaded = Scenes::Load(std::string("Maps/") + map, LoadSceneMode::Additive);
        if (withDetail) loaded &= Scenes::Load(std::string("Maps/") + map + "_A", LoadSceneMode::Additive);
        Physics::SyncTransforms(); // the colliders reach the physics world
        if (!loaded) {
            state.SkipWithError("the generated map is missing");
            break;
        }
    }
    state.counters["budget_share"] = benchmark::Counter(static_cast<double>(state.iterations()) * LoadBudgetSeconds,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CityMapWithDetail(benchmark::State& state) { LoadMap(state, "Cities/Paris", true); }
BENCHMARK(BM_CityMapWithDetail)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CityMap(benchmark::State& state) { LoadMap(state, "Cities/Paris", false); }
BENCHMARK(BM_CityMap)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
