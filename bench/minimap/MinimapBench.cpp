// The minimap's route for the longest job a board offers (two links away, the pair of places
// farthest apart) against one headless frame of the drive on the same map, in the same run: the
// route is drawn inside the coupling's frame, so it must cost no more than a few frames.
//
// Figure to hold: route/frame time <= 5.
#include "bench/support/RatioMain.h"

#include "career/City.h"
#include "career/Company.h"
#include "career/Level.h"
#include "career/MainGameplay.h"
#include "career/Minimap.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/ContentRoots.h"
#include "platform/scene/Scenes.h"
#include "platform/store/StoredSettings.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace {

constexpr double figureToHold = 5;
constexpr const char* routeName = "RouteOfTheWidestPairTwoLinksAway";
constexpr const char* frameName = "DriveFrameOnTheSameMap";
constexpr int FrameBudget = 400;

struct Pair {
    int from = 0;
    int to = 0;
};

// A drive on the start place of the widest pair, its truck marker at its first company's unload point.
struct Drive {
    std::unique_ptr<Engine> engine;
    MainGameplay* main = nullptr;
    Pair pair;

    bool Start()
    {
        ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
        Log::SetMinimumLevel(LogLevel::Warning);
        StoredSettings::UseInMemory();
        Level::ResetForTests();
        engine = std::make_unique<Engine>();
        // Found on the scene's own cities first; the drive starts over on that place.
        if (!Scenes::Load("Gameplay", LoadSceneMode::Single)) return false;
        const std::optional<Pair> widest = WidestPair(*SceneObject::FindFirst<MainGameplay>());
        if (!widest) return false;
        pair = *widest;
        engine.reset(); // one engine at a time
        engine = std::make_unique<Engine>();
        Level::SetMap(std::to_string(pair.from));
        if (!Scenes::Load("Gameplay", LoadSceneMode::Single)) return false;
        main = SceneObject::FindFirst<MainGameplay>();
        for (int frame = 0; main && !main->go && frame < FrameBudget; ++frame) engine->RunFrame();
        if (!main || !main->go || !main->minimap) return false;
        const Vector3 start = Company0(pair.from).unload_point->transform().Position();
        main->minimap->gps_truck->transform().SetPosition({start.x, 1005, start.z});
        return true;
    }

    Company& Company0(int city) const { return *main->cities[static_cast<size_t>(city)]->companies[0]; }

    static std::optional<Pair> WidestPair(const MainGameplay& main)
    {
        std::optional<Pair> widest;
        float widestDistance = -1;
        for (const Ref<City>& city : main.cities) {
            for (int other : city->near_cities_dist_2) {
                const City& far = *main.cities[static_cast<size_t>(other)];
                const float distance = Vector3::Distance(city->transform().Position(), far.transform().Position());
                if (distance > widestDistance) {
                    widestDistance = distance;
                    widest = Pair{city->id, other};
                }
            }
        }
        return widest;
    }
};

void RouteOfTheWidestPairTwoLinksAway(benchmark::State& state)
{
    Drive drive;
    if (!drive.Start()) {
        state.SkipWithError("the drive did not start");
        return;
    }
    Minimap& minimap = *drive.main->minimap;
    const Company& destination = drive.Company0(drive.pair.to);
    const Vector3 target = destination.minimap_unload->transform().Position();
    const Vector3 unload = destination.unload_point->transform().Position();
    for (auto _ : state) {
        minimap.NewDestination(target, unload, false);
        state.PauseTiming();
        // The old lines go at the end of a frame, as in the game.
        drive.engine->RunFrame();
        state.ResumeTiming();
    }
    if (minimap.nav_path.status != NavMeshPathStatus::Complete) state.SkipWithError("no complete route");
    state.SetLabel(std::to_string(drive.pair.from) + " to " + std::to_string(drive.pair.to) + ", " +
                   std::to_string(minimap.nav_path.corners.size()) + " corners");
}
BENCHMARK(RouteOfTheWidestPairTwoLinksAway)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);

void DriveFrameOnTheSameMap(benchmark::State& state)
{
    Drive drive;
    if (!drive.Start()) {
        state.SkipWithError("the drive did not start");
        return;
    }
    for (auto _ : state) drive.engine->RunFrame();
}
BENCHMARK(DriveFrameOnTheSameMap)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);

} // namespace

int main(int argc, char** argv)
{
    return RunWithRatio(argc, argv, {routeName, frameName, "route/frame time for the widest pair two links away", figureToHold});
}
