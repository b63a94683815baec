// The frame of a drive with its traffic against the same frame without spawners, in one run,
// headless on the game's own content: on the city Amsterdam ("0") and on the highway a1. Each
// iteration starts a fresh drive, lets the truck stand while the routes fill, then drives it down
// its start road under the scripted key W and times a block of frames once it is under way.
//
// Figures to hold: with/without traffic <= 3.0 on each map. The drive's own headless frame is a
// few tens of microseconds, so the cars' bodies and rays weigh heavily. The counters give the cars
// and trailers the routes held while timed. On a busy machine, run with
// --benchmark_repetitions=6 --benchmark_enable_random_interleaving=true so load falls on both alike.
#include "career/Level.h"
#include "career/MainGameplay.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/pool/ObjectPool.h"
#include "platform/pool/Pools.h"
#include "platform/resources/ContentRoots.h"
#include "platform/scene/Scenes.h"
#include "platform/store/StoredSettings.h"
#include "traffic/AI_Car.h"
#include "traffic/AI_Traffic.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double figureToHold = 3.0;
constexpr int FrameBudget = 400;
constexpr float StandingSeconds = 40;  // without traffic: a score of passes
constexpr float MostStandingSeconds = 120; // with it: until every route is full, at most this
constexpr float PullAwaySeconds = 3;  // under way before the timing starts
constexpr int TimedFrames = 120;

struct Drive {
    std::unique_ptr<Engine> engine;
    MainGameplay* main = nullptr;
    ScriptedInputBackend* script = nullptr;
};

// A fresh drive on the map, the truck standing at its start; none when it never starts.
Drive StartDrive(const char* mapId)
{
    ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
    Log::SetMinimumLevel(LogLevel::Warning);
    StoredSettings::UseInMemory();
    Level::ResetForTests();
    Level::SetMap(mapId);
    Level::SetSetDrivingPopup(1);
    Drive drive;
    drive.engine = std::make_unique<Engine>();
    if (!Scenes::Load("Gameplay", LoadSceneMode::Single)) return {};
    auto backend = std::make_unique<ScriptedInputBackend>();
    drive.script = backend.get();
    Input::Module().SetBackend(std::move(backend));
    if (!Input::Module().LoadBindingsFile(std::string(GAME_CONTENT_DIR) + "/input.json")) return {};
    drive.main = SceneObject::FindFirst<MainGameplay>();
    for (int frame = 0; drive.main && !drive.main->go && frame < FrameBudget; ++frame) drive.engine->RunFrame();
    if (!drive.main || !drive.main->go) return {};
    return drive;
}

// As the map switch empties the traffic: every car back in the pool, the spawners gone.
void RemoveTraffic(MainGameplay& main)
{
    if (!main.traffic_scripts.empty() && main.traffic_scripts.front()) main.traffic_scripts.front()->KillAllCars();
    for (const Ref<AI_Traffic>& spawner : main.traffic_scripts) {
        if (spawner) Destroy(spawner.Get());
    }
    main.traffic_scripts.clear();
}

struct Held {
    int cars = 0;
    int trailers = 0;
    bool full = true; // every route held its most cars
};

Held CountTraffic(const MainGameplay& main)
{
    Held held;
    if (ObjectPool* pool = Pools::Find(AI_Car::PoolName)) {
        for (SceneObject* object : pool->Spawned()) {
            if (object->GetComponent<AI_Car>()) ++held.cars;
            else ++held.trailers;
        }
    }
    for (const Ref<AI_Traffic>& spawner : main.traffic_scripts) held.full = held.full && spawner->totalCars > spawner->maxCars;
    return held;
}

void RunFor(Engine& engine, float seconds)
{
    const float until = Clock::Time() + seconds;
    while (Clock::Time() < until) engine.RunFrame();
}

void DriveFrames(benchmark::State& state, const char* mapId, bool traffic)
{
    double cars = 0, trailers = 0, full = 0;
    int iterations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Drive drive = StartDrive(mapId);
        if (!drive.main) {
            state.SkipWithError("the drive did not start");
            break;
        }
        if (!traffic) RemoveTraffic(*drive.main);
        if (traffic) {
            const float until = Clock::Time() + MostStandingSeconds;
            while (Clock::Time() < until && !CountTraffic(*drive.main).full) drive.engine->RunFrame();
        } else {
            RunFor(*drive.engine, StandingSeconds);
        }
        drive.script->At(Clock::UnscaledTime()).Press("w");
        RunFor(*drive.engine, PullAwaySeconds);
        const Held before = CountTraffic(*drive.main);
        state.ResumeTiming();
        for (int frame = 0; frame < TimedFrames; ++frame) drive.engine->RunFrame();
        state.PauseTiming();
        cars += before.cars;
        trailers += before.trailers;
        full += before.full && traffic ? 1 : 0;
        ++iterations;
        drive = {};
        state.ResumeTiming();
    }
    if (iterations > 0) {
        state.counters["cars"] = cars / iterations;
        state.counters["trailers"] = trailers / iterations;
        state.counters["full"] = full / iterations; // share of runs with every route at its most
        state.counters["frames"] = TimedFrames;
    }
}

void CityWithTraffic(benchmark::State& state) { DriveFrames(state, "0", true); }
void CityWithoutTraffic(benchmark::State& state) { DriveFrames(state, "0", false); }
void HighwayWithTraffic(benchmark::State& state) { DriveFrames(state, "a1", true); }
void HighwayWithoutTraffic(benchmark::State& state) { DriveFrames(state, "a1", false); }
BENCHMARK(CityWithTraffic)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(CityWithoutTraffic)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(HighwayWithTraffic)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(HighwayWithoutTraffic)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The usual table, then with/without for each map (median real time over repetitions).
class TrafficRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                times_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
        }
    }

    void PrintRatio(const char* ours, const char* theirs, const char* what)
    {
        if (times_[ours].empty() || times_[theirs].empty()) return;
        const double ratio = Median(times_[ours]) / Median(times_[theirs]);
        std::printf("%s: %.3f (figure to hold: <= %.2f) %s\n", what, ratio, figureToHold,
                    ratio <= figureToHold ? "holds" : "ABOVE FIGURE");
    }

private:
    static double Median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

    std::map<std::string, std::vector<double>> times_;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TrafficRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("CityWithTraffic", "CityWithoutTraffic", "with/without traffic, city 0, frame time");
    reporter.PrintRatio("HighwayWithTraffic", "HighwayWithoutTraffic", "with/without traffic, highway a1, frame time");
    benchmark::Shutdown();
    return 0;
}
