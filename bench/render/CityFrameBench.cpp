// A 1280x720 frame of a city-sized scene: a grid of 1,600 or 6,400 buildings on a ground plane
// under a sun, drawn by the OpenGL backend in an offscreen window, seen from above the city and
// from down in a street behind a truck as the driving camera sees it (under the sky, in the fog).
// The figure is the frame against the budget of a 60 Hz frame, read from `budget_share` (frame
// time / 16.7 ms) and against the bare frame (a camera clearing the screen) of the same run; it
// must stay well under 1. The CPU column counts every thread of the process, so a software
// renderer's rasterising threads are in it.
// The night street frame is drawn with the headlights' pools of four trucks (light projectors) and
// without them; the program's figure is the ratio of the two, to stay at or below 1.15.
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/screen/Display.h"

#include "bench/support/RatioMain.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr double FrameBudgetSeconds = 1.0 / 60.0;
constexpr double ProjectorFigureToHold = 1.15;

bool OpenBenchWindow()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowOptions options;
    options.hidden = true;
    return OpenWindow(options) && RenderWorld::Current().DrawsWithGl();
}

void AddCamera()
{
    SceneObject& camera = SceneObject::Create("camera");
    camera.tag = "MainCamera";
    camera.transform().SetPosition({0, 60, -220});
    camera.transform().SetEulerAngles({20, 0, 0});
    camera.AddComponent<Camera>().farClip = 1500;
}

// The exterior orbit's view of a truck in a street: 12 m behind it and 4.5 m up.
void AddStreetCamera()
{
    SceneObject& camera = SceneObject::Create("camera");
    camera.tag = "MainCamera";
    camera.transform().SetPosition({6, 4.5f, -12});
    camera.transform().SetEulerAngles({12, 0, 0});
    Camera& view = camera.AddComponent<Camera>();
    view.farClip = 1500;
    view.fieldOfView = 55;
    view.clearFlags = CameraClear::Sky;
    RenderSettings& settings = RenderSettings::Current();
    settings.fog = true;
    settings.fogMode = FogMode::Linear;
    settings.fogStart = 100;
    settings.fogEnd = 1000;

    SceneObject& truck = SceneObject::Create("truck");
    truck.transform().SetPosition({6, 1.5f, 0});
    truck.transform().SetLocalScale({2.5f, 3, 8});
    truck.AddComponent<MeshRenderer>().primitive = PrimitiveMesh::Box;
}

void AddCity(int side, bool shadows)
{
    SceneObject& sun = SceneObject::Create("sun");
    sun.transform().SetEulerAngles({50, 30, 0});
    sun.AddComponent<Light>().shadows = shadows ? ShadowMode::Hard : ShadowMode::None;

    SceneObject& ground = SceneObject::Create("ground");
    ground.transform().SetLocalScale({100, 1, 100});
    ground.AddComponent<MeshRenderer>().primitive = PrimitiveMesh::Plane;

    auto concrete = std::make_shared<Material>();
    concrete->color = Color(0.7f, 0.68f, 0.62f);
    for (int x = 0; x < side; ++x) {
        for (int z = 0; z < side; ++z) {
            SceneObject& building = SceneObject::Create("building");
            const float height = 4.0f + static_cast<float>((x * 7 + z * 13) % 20);
            building.transform().SetPosition({(x - side / 2) * 12.0f, height / 2, (z - side / 2) * 12.0f});
            building.transform().SetLocalScale({8, height, 8});
            MeshRenderer& renderer = building.AddComponent<MeshRenderer>();
            renderer.primitive = (x + z) % 5 == 0 ? PrimitiveMesh::Cylinder : PrimitiveMesh::Box;
            renderer.SetSharedMaterial(0, concrete);
        }
    }
}

void RunFrames(benchmark::State& state, Engine& engine)
{
    engine.RunFrames(3); // meshes and shaders reach the GPU
    for (auto _ : state) engine.RunFrame();
    state.counters["budget_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * FrameBudgetSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BareFrame(benchmark::State& state)
{
    Engine engine;
    if (!OpenBenchWindow()) return state.SkipWithError("no OpenGL 3.3 context");
    AddCamera();
    RunFrames(state, engine);
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CityFrame(benchmark::State& state)
{
    Engine engine;
    if (!OpenBenchWindow()) return state.SkipWithError("no OpenGL 3.3 context");
    AddCamera();
    AddCity(static_cast<int>(state.range(0)), state.range(1) != 0);
    RunFrames(state, engine);
}
BENCHMARK(BM_CityFrame)->ArgsProduct({{40, 80}, {0, 1}})->ArgNames({"side", "shadows"})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_StreetFrame(benchmark::State& state)
{
    Engine engine;
    if (!OpenBenchWindow()) return state.SkipWithError("no OpenGL 3.3 context");
    AddStreetCamera();
    AddCity(40, state.range(0) != 0);
    RunFrames(state, engine);
}
BENCHMARK(BM_StreetFrame)->Arg(0)->Arg(1)->ArgName("shadows")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The street at night: no sun, a dim moon and ambient light, the sky behind.
void AddNightStreet()
{
    AddStreetCamera();
    AddCity(40, false);
    SceneObject::Find("sun")->GetComponent<Light>()->intensity = 0.08f;
    RenderSettings& settings = RenderSettings::Current();
    settings.ambientColor = {0.06f, 0.07f, 0.1f, 1.0f};
    settings.skyHorizonColor = {0.05f, 0.06f, 0.1f, 1.0f};
    settings.skyZenithColor = {0.01f, 0.01f, 0.03f, 1.0f};
}

// The headlights of the truck in front of the camera and of three more up and down its street,
// as the dipped beam sets them.
void AddHeadlightPools()
{
    struct Lamp {
        float z, yaw;
    };
    for (Lamp lamp : {Lamp{4, 0}, Lamp{30, 180}, Lamp{60, 0}, Lamp{90, 180}}) {
        SceneObject& object = SceneObject::Create("projection_light");
        object.transform().SetPosition({6, 1.2f, lamp.z});
        object.transform().SetEulerAngles({10, lamp.yaw, 0});
        Projector& projector = object.AddComponent<Projector>();
        projector.fieldOfView = 60;
        projector.aspectRatio = 2;
        projector.farClipPlane = 35;
        projector.ignoreLayers = (1u << 8) | (1u << 12) | (1u << 26);
        projector.color = Color(1, 0.95f, 0.85f);
        projector.intensity = 1.5f;
    }
}

void BM_NightStreetFrame(benchmark::State& state)
{
    Engine engine;
    if (!OpenBenchWindow()) return state.SkipWithError("no OpenGL 3.3 context");
    AddNightStreet();
    RunFrames(state, engine);
}
BENCHMARK(BM_NightStreetFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_NightStreetFrameWithFourProjectors(benchmark::State& state)
{
    Engine engine;
    if (!OpenBenchWindow()) return state.SkipWithError("no OpenGL 3.3 context");
    AddNightStreet();
    AddHeadlightPools();
    RunFrames(state, engine);
}
BENCHMARK(BM_NightStreetFrameWithFourProjectors)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunWithRatio(argc, argv,
                        {"BM_NightStreetFrameWithFourProjectors", "BM_NightStreetFrame",
                         "four projectors/none time for the night street frame", ProjectorFigureToHold});
}
