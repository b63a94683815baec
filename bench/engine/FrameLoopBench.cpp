// Frame loop cost: 10,000 components with a frame and a late-frame step. The figure is the cost
// per component per frame, read against the bare loop (BM_EmptyFrame) of the same run.
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

#include <benchmark/benchmark.h>

namespace {

class Ticker : public Component {
public:
    float value = 0;
    void OnFrame() override { value += Clock::Delta(); }
    void OnLateFrame() override { value *= 0.5f; }
};

// Has no steps: the loop must not pay for it.
class Inert : public Component {
public:
    int data = 0;
};

constexpr int ComponentCount = 10000;

void BM_EmptyFrame(benchmark::State& state)
{
    Engine engine;
    for (auto _ : state) engine.RunFrame();
}
BENCHMARK(BM_EmptyFrame);

void BM_FrameWithTickers(benchmark::State& state)
{
    Engine engine;
    for (int i = 0; i < ComponentCount; ++i) SceneObject::Create("ticker").AddComponent<Ticker>();
    engine.RunFrame(); // starts
    for (auto _ : state) engine.RunFrame();
    state.SetItemsProcessed(state.iterations() * ComponentCount);
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * ComponentCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithTickers)->Unit(benchmark::kMicrosecond);

void BM_FrameWithInertComponents(benchmark::State& state)
{
    Engine engine;
    for (int i = 0; i < ComponentCount; ++i) SceneObject::Create("inert").AddComponent<Inert>();
    engine.RunFrame();
    for (auto _ : state) engine.RunFrame();
}
BENCHMARK(BM_FrameWithInertComponents)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
