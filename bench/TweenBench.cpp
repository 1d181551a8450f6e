// Tween overhead: 10,000 objects each moved by a running tween, against the
// same 10,000 objects moved by a hand-written per-frame component doing the
// same interpolation. Both include the world's frame; the ratio is the cost
// of the tween library's bookkeeping (liveness checks, clocks, easing).
#include "BenchSupport.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tween.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

constexpr int kObjects = 10000;
// Long enough never to end during a run.
constexpr float kDuration = 1e6f;

void BM_Tweens10kMoves(benchmark::State& state) {
    Debug::SetQuiet(true);
    auto world = Engine::CreateWorld(bench::Options());
    for (int i = 0; i < kObjects; ++i)
        Tween::Move(world->CreateObject("o")->transform, {0, 1, 0}, kDuration).SetEase(Ease::OutQuad);
    world->Frame(1.f / 60.f);
    for (auto _ : state) world->Frame(1.f / 60.f);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_Tweens10kMoves);

// The baseline: each object moves itself the same way in its frame update.
class SelfMover : public Component {
public:
    Vector3 from{0}, to{0, 1, 0};
    double started = 0;
    void OnStart() override { started = Time::time(); }
    void OnUpdate() override {
        const float e = Evaluate(Ease::OutQuad, static_cast<float>((Time::time() - started) / kDuration));
        transform().SetPosition(from + (to - from) * e);
    }
};

void BM_Baseline10kSelfMovingComponents(benchmark::State& state) {
    Debug::SetQuiet(true);
    auto world = Engine::CreateWorld(bench::Options());
    for (int i = 0; i < kObjects; ++i) world->CreateObject("o")->AddComponent<SelfMover>();
    world->Frame(1.f / 60.f);
    for (auto _ : state) world->Frame(1.f / 60.f);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_Baseline10kSelfMovingComponents);

}  // namespace
