// The real-mesh routes of the navigation tests (each city's first company to the first company
// of each city two links away) through the layer: an agent warped to each start and asked for
// the path to its target. Against the same queries written directly on Detour over its own copy
// of the mesh (the nearest polygon at both ends, the polygon path, the string-pulled corners),
// in the same run, with the same node pool, buffers and filter. Repetitions are interleaved at
// random, so that the load of a shared machine falls on both sides alike.
//
// Figure to hold: ours/bare time <= 1.2.

#include "bench/support/RatioMain.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshReader.h"
#include "tests/platform/nav/WorldRoutes.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double figureToHold = 1.2;
constexpr const char* oursName = "RoutesThroughTheAgent";
constexpr const char* bareName = "RoutesOnBareDetour";

const std::string meshFile = std::string(GAME_GENERATED_CONTENT_DIR) + "/resources/World/RoadNavMesh.bin";

const std::vector<WorldRoute>& Routes()
{
    static const std::vector<WorldRoute> routes = WorldRoutesTwoLinksAway(std::string(GAME_GENERATED_CONTENT_DIR) + "/data/world.json");
    return routes;
}

void RoutesThroughTheAgent(benchmark::State& state)
{
    Engine engine;
    std::unique_ptr<NavMesh> mesh;
    {
        ScopedLogCapture quiet;
        mesh = NavMesh::FromFile(meshFile);
    }
    if (!mesh->IsLoaded() || Routes().empty()) {
        state.SkipWithError(("no mesh or no routes: " + mesh->RefusedReason()).c_str());
        return;
    }
    NavMeshAgent& agent = SceneObject::Create("Agent").AddComponent<NavMeshAgent>();
    agent.navMesh = mesh.get();
    NavMeshPath path;
    for (auto _ : state) {
        size_t corners = 0;
        for (const WorldRoute& route : Routes()) {
            if (agent.Warp(route.start) && agent.CalculatePath(route.target, path)) corners += path.corners.size();
        }
        benchmark::DoNotOptimize(corners);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Routes().size()));
}

void RoutesOnBareDetour(benchmark::State& state)
{
    std::string reason;
    DetourNavMesh mesh = NavMeshReader::ReadFile(meshFile, reason);
    struct QueryFree {
        void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
    };
    std::unique_ptr<dtNavMeshQuery, QueryFree> query(dtAllocNavMeshQuery());
    if (!mesh || !query || dtStatusFailed(query->init(mesh.get(), NavRouter::SearchNodes)) || Routes().empty()) {
        state.SkipWithError(("no mesh or no routes: " + reason).c_str());
        return;
    }
    dtQueryFilter filter;
    filter.setIncludeFlags(NavRouter::DrivableFlag);
    const float box[3] = {30.0f, 5.0f, 30.0f};
    std::vector<dtPolyRef> polygons(NavRouter::MaxPathPolygons);
    std::vector<float> corners(3 * NavRouter::MaxCorners);
    for (auto _ : state) {
        size_t found = 0;
        for (const WorldRoute& route : Routes()) {
            const float startPoint[3] = {route.start.x, route.start.y, route.start.z};
            const float targetPoint[3] = {route.target.x, route.target.y, route.target.z};
            dtPolyRef start = 0;
            dtPolyRef end = 0;
            float from[3];
            float to[3];
            query->findNearestPoly(startPoint, box, &filter, &start, from);
            query->findNearestPoly(targetPoint, box, &filter, &end, to);
            if (!start || !end) continue;
            int polygonCount = 0;
            query->findPath(start, end, from, to, &filter, polygons.data(), &polygonCount, NavRouter::MaxPathPolygons);
            int cornerCount = 0;
            query->findStraightPath(from, to, polygons.data(), polygonCount, corners.data(), nullptr, nullptr, &cornerCount,
                                    NavRouter::MaxCorners);
            found += static_cast<size_t>(cornerCount);
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Routes().size()));
}

BENCHMARK(RoutesThroughTheAgent)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(RoutesOnBareDetour)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);

} // namespace

int main(int argc, char** argv)
{
    // Defaults first, so that the command line can override them.
    std::vector<char*> args = {argv[0]};
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    args.push_back(repetitions.data());
    args.push_back(interleaving.data());
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    return RunWithRatio(count, args.data(), {oursName, bareName, "ours/bare time for the routes two links away", figureToHold});
}
