// Interface costs. A tap's hit test walks every shown object of the world in
// hierarchy order; measured on a HUD of 40 buttons next to 600 objects of 3D
// fighters, against a plain scan of the same 640 objects that asks each for a
// button and its rectangle (no drawing order, no cached index of buttons).
// A 1,000-particle ring advanced one frame, moving and still (the target ring),
// against a bare loop that only moves and ages 1,000 particles.
// A widget four rectangles deep read again with nothing changed (its layout is
// kept), against the same read after its outermost parent moved (the whole
// chain laid out afresh, what every read cost before layouts were kept).
#include "BenchSupport.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleSystem.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/UiInput.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

std::unique_ptr<World> HudWorld() {
    Debug::SetQuiet(true);
    auto world = Engine::CreateWorld(bench::Options());
    // 20 fighters of 30 bones each, in chains of 6.
    for (int f = 0; f < 20; ++f) {
        GameObject* root = world->CreateObject("Fighter");
        for (int chain = 0; chain < 5; ++chain) {
            Transform* parent = &root->transform;
            for (int b = 0; b < 6; ++b) {
                GameObject* bone = world->CreateObject("Bone");
                bone->transform.SetParent(parent, false);
                parent = &bone->transform;
            }
        }
    }
    GameObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 40; ++i) {
        GameObject* b = world->CreateObject("Button");
        b->transform.SetParent(&canvas->transform, false);
        auto* r = b->AddComponent<ScreenRect>();
        r->anchorMin = r->anchorMax = r->pivot = {0, 0};
        r->anchoredPosition = {static_cast<float>(i % 8) * 150, static_cast<float>(i / 8) * 120};
        r->sizeDelta = {140, 110};
        b->AddComponent<Image>();
        b->AddComponent<Button>();
    }
    world->Frame(1.f / 60.f);
    return world;
}

constexpr Vector2 kTap{70, 60};  // on the first button

void BM_HitTestHud(benchmark::State& state) {
    auto world = HudWorld();
    for (auto _ : state) benchmark::DoNotOptimize(UiInput::ButtonAt(kTap));
    state.counters["objects"] = static_cast<double>(world->objects().size());
}
BENCHMARK(BM_HitTestHud);

void BM_BaselineScanObjectsForButton(benchmark::State& state) {
    auto world = HudWorld();
    for (auto _ : state) {
        Button* found = nullptr;
        for (const auto& o : world->objects()) {
            if (!o->activeInHierarchy()) continue;
            Button* b = o->GetComponent<Button>();
            if (!b) continue;
            const ScreenRect* r = o->GetComponent<ScreenRect>();
            if (r && r->Contains(kTap)) found = b;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["objects"] = static_cast<double>(world->objects().size());
}
BENCHMARK(BM_BaselineScanObjectsForButton);

// A ring emitting 1,000 a second for a second, steady at about 1,000 alive, advanced a frame at a time.
void RingOneFrame(benchmark::State& state, float speed, bool worldSpace) {
    Debug::SetQuiet(true);
    auto world = Engine::CreateWorld(bench::Options());
    auto* ps = world->CreateObject("Ring")->AddComponent<ParticleSystem>();
    ps->startLifetime = 1;
    ps->emissionRate = 1000;
    ps->startSpeed = speed;
    ps->worldSpace = worldSpace;
    if (speed == 0) ps->maxParticles = 2000;
    for (int i = 0; i < 120; ++i) ps->Simulate(1.f / 60.f);
    for (auto _ : state) {
        ps->Simulate(1.f / 60.f);
        benchmark::DoNotOptimize(ps->particleCount());
    }
    state.SetItemsProcessed(state.iterations() * ps->particleCount());
}

void BM_ParticleRing1000OneFrame(benchmark::State& state) { RingOneFrame(state, 0.5f, false); }
BENCHMARK(BM_ParticleRing1000OneFrame);

void BM_StillParticleRing1000OneFrame(benchmark::State& state) { RingOneFrame(state, 0, true); }
BENCHMARK(BM_StillParticleRing1000OneFrame);

void BM_BaselineMove1000Particles(benchmark::State& state) {
    std::vector<Particle> ps(1000);
    for (auto _ : state) {
        for (Particle& p : ps) {
            p.age += 1.f / 60.f;
            p.position += p.velocity * (1.f / 60.f);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_BaselineMove1000Particles);

// Canvas > Panel > Box > Row > Label, each a rectangle inside the last.
struct NestedHud {
    std::unique_ptr<World> world;
    ScreenRect* outer = nullptr;
    ScreenRect* label = nullptr;
};

NestedHud MakeNestedHud() {
    Debug::SetQuiet(true);
    NestedHud hud{Engine::CreateWorld(bench::Options())};
    GameObject* canvas = hud.world->CreateObject("Canvas");
    canvas->AddComponent<Canvas>()->referenceResolution = {1280, 720};
    Transform* parent = &canvas->transform;
    for (int depth = 0; depth < 4; ++depth) {
        GameObject* go = hud.world->CreateObject("Rect");
        go->transform.SetParent(parent, false);
        auto* r = go->AddComponent<ScreenRect>();
        r->anchorMin = {0.1f, 0.1f};
        r->anchorMax = {0.9f, 0.9f};
        r->sizeDelta = {-10, -10};
        if (depth == 0) hud.outer = r;
        hud.label = r;
        parent = &go->transform;
    }
    return hud;
}

void BM_NestedRectReadKept(benchmark::State& state) {
    NestedHud hud = MakeNestedHud();
    for (auto _ : state) benchmark::DoNotOptimize(hud.label->screenRect());
}
BENCHMARK(BM_NestedRectReadKept);

void BM_BaselineNestedRectReadAfterTheChainMoved(benchmark::State& state) {
    NestedHud hud = MakeNestedHud();
    float x = 0;
    for (auto _ : state) {
        hud.outer->anchoredPosition.x = (x += 1) > 100 ? x = 0 : x;
        benchmark::DoNotOptimize(hud.label->screenRect());
    }
}
BENCHMARK(BM_BaselineNestedRectReadAfterTheChainMoved);

}  // namespace
