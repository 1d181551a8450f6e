// Per-component frame overhead: 10,000 objects with one per-frame component
// through the world, against a plain loop of virtual calls over the same
// objects; and the cost of 10,000 routines against the same baseline.
#include "BenchSupport.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/World.h"
#include "platform/scene/Engine.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

class Spinner : public Component {
public:
    void OnUpdate() override { benchmark::DoNotOptimize(ticks++); }
    int ticks = 0;
};

constexpr int kObjects = 10000;


void BM_WorldFrame10kComponents(benchmark::State& state) {
    Debug::SetQuiet(true);
    auto world = Engine::CreateWorld(bench::Options());
    for (int i = 0; i < kObjects; ++i) world->CreateObject("o")->AddComponent<Spinner>();
    world->Frame(1.f / 60.f);
    for (auto _ : state) world->Frame(1.f / 60.f);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_WorldFrame10kComponents);

void BM_BaselineVirtualLoop10k(benchmark::State& state) {
    auto world = Engine::CreateWorld(bench::Options());
    std::vector<Component*> list;
    for (int i = 0; i < kObjects; ++i) list.push_back(world->CreateObject("o")->AddComponent<Spinner>());
    for (auto _ : state) {
        for (Component* c : list) c->OnUpdate();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_BaselineVirtualLoop10k);

// A component whose routine resumes every frame, forever.
class Ticker : public Component {
public:
    int ticks = 0;
    Routine Tick() {
        for (;;) {
            co_await NextFrame();
            benchmark::DoNotOptimize(++ticks);
        }
    }
    Routine Sleep() { co_await WaitForSeconds(1e9); }
};

// 10,000 routines resumed once a frame (the frame's own fixed cost included).
void BM_Routines10kResumedEachFrame(benchmark::State& state) {
    Debug::SetQuiet(true);
    auto world = Engine::CreateWorld(bench::Options());
    for (int i = 0; i < kObjects; ++i) {
        auto* t = world->CreateObject("o")->AddComponent<Ticker>();
        t->StartRoutine(t->Tick());
    }
    world->Frame(1.f / 60.f);
    for (auto _ : state) world->Frame(1.f / 60.f);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_Routines10kResumedEachFrame);

// 10,000 routines in a long game-time wait: the cost of checking them.
void BM_Routines10kWaiting(benchmark::State& state) {
    Debug::SetQuiet(true);
    auto world = Engine::CreateWorld(bench::Options());
    for (int i = 0; i < kObjects; ++i) {
        auto* t = world->CreateObject("o")->AddComponent<Ticker>();
        t->StartRoutine(t->Sleep());
    }
    world->Frame(1.f / 60.f);
    for (auto _ : state) world->Frame(1.f / 60.f);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_Routines10kWaiting);

}  // namespace

BENCHMARK_MAIN();
