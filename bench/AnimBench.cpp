// Cost of animation: 1,000 animated rigs (three keyed children each, a looping
// clip with an event, one transition tested every frame) advanced by their
// Animators, against a hand-written loop that computes and writes the same
// three poses, and the same rigs through a whole world frame.
#include "BenchSupport.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scene/Engine.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace platform;

namespace {

// Sets both how many rigs are built and how many items each iteration reports, so the three
// benchmarks' rates compare directly: one iteration is one 1/60 s step of 1,000 rigs, counted as
// 1,000 items.
constexpr int kRigs = 1000;

// Track paths are matched by object name from the rig's root, so they must agree with the names
// and nesting made in BuildRigs. Nothing here fires `go`, so the transition out of Walk is tested
// but not taken.
const char* kController = R"({
  "parameters": [{"name": "go", "type": "trigger"}],
  "clips": [{"name": "walk", "length": 1, "loop": true,
             "events": [{"time": 0.5, "function": "Step"}],
             "tracks": [{"path": "Body", "position": [[0, 0, 0, 0], [0.5, 0, 0.2, 0], [1, 0, 0, 0]]},
                        {"path": "Body/ArmLeft", "rotation": [[0, 0, 0, 0], [0.5, 40, 0, 0], [1, 0, 0, 0]]},
                        {"path": "Body/ArmRight", "rotation": [[0, 0, 0, 0], [0.5, -40, 0, 0], [1, 0, 0, 0]]}]},
            {"name": "stand", "length": 1}],
  "states": [{"name": "Walk", "clip": "walk"}, {"name": "Stand", "clip": "stand"}],
  "transitions": [{"from": "Walk", "to": "Stand", "conditions": [{"parameter": "go"}]}]
})";

// Borrowed pointers into objects the world owns; use them only while that world lives.
struct RigParts {
    Transform *body, *left, *right;
};

// Builds the same hierarchy for every benchmark. With a null `animators` the rigs get no Animator,
// which leaves the hand-written loop as the only writer of their poses.
std::vector<RigParts> BuildRigs(World& world, std::vector<Animator*>* animators) {
    std::string error;
    // Parsed once and assigned to each Animator, so parsing is not repeated per rig.
    auto controller = AnimatorController::Parse(kController, "bench.json", error);
    std::vector<RigParts> parts;
    for (int i = 0; i < kRigs; ++i) {
        GameObject* root = world.CreateObject("Rig");
        GameObject* body = world.CreateObject("Body");
        GameObject* left = world.CreateObject("ArmLeft");
        GameObject* right = world.CreateObject("ArmRight");
        body->transform.SetParent(&root->transform, false);
        left->transform.SetParent(&body->transform, false);
        right->transform.SetParent(&body->transform, false);
        if (animators) {
            auto* a = root->AddComponent<Animator>();
            a->controller = controller;
            animators->push_back(a);
        }
        parts.push_back({&body->transform, &left->transform, &right->transform});
    }
    return parts;
}

// A triangle key shape 0 → peak at 0.5 → 0, as the clip has.
float Tri(float t, float peak) { return t < 0.5f ? peak * t / 0.5f : peak * (1 - t) / 0.5f; }

void BM_AnimatorAdvance1k(benchmark::State& state) {
    Debug::SetQuiet(true);
    auto world = Engine::CreateWorld(bench::Options());
    std::vector<Animator*> animators;
    BuildRigs(*world, &animators);
    for (auto _ : state) {
        // Calls the Animators directly rather than through a world frame, so only their own work
        // is timed.
        for (Animator* a : animators) a->Advance(1.f / 60.f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRigs);
}
BENCHMARK(BM_AnimatorAdvance1k);

void BM_BaselineHandWrittenPose1k(benchmark::State& state) {
    auto world = Engine::CreateWorld(bench::Options());
    std::vector<RigParts> rigs = BuildRigs(*world, nullptr);
    double time = 0;
    int steps = 0;
    for (auto _ : state) {
        time += 1.0 / 60.0;
        // Wraps to [0, 1) to match the looping clip's length of 1. The running time stays a
        // double, so adding 1/60 over many iterations loses little precision.
        const float t = static_cast<float>(std::fmod(time, 1.0));
        for (RigParts& r : rigs) {
            // The peaks must match the clip's middle keys. At t = 0.25 the body is at y = 0.1 and
            // the arms are turned 20 and -20 about x; t = 0.75 gives the same pose on the way
            // back.
            r.body->SetLocalPosition({0, Tri(t, 0.2f), 0});
            r.left->SetLocalEulerAngles({Tri(t, 40), 0, 0});
            r.right->SetLocalEulerAngles({Tri(t, -40), 0, 0});
        }
        benchmark::DoNotOptimize(++steps);
        // Makes the compiler treat the written poses as observed, so it cannot drop the writes.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRigs);
}
BENCHMARK(BM_BaselineHandWrittenPose1k);

// The same rigs through whole frames: the module's lookup and the frame's own cost included.
void BM_WorldFrameWith1kAnimators(benchmark::State& state) {
    Debug::SetQuiet(true);
    auto world = Engine::CreateWorld(bench::Options());
    std::vector<Animator*> animators;
    BuildRigs(*world, &animators);
    // One frame before timing starts keeps first-frame work out of the measured loop.
    world->Frame(1.f / 60.f);
    for (auto _ : state) world->Frame(1.f / 60.f);
    state.SetItemsProcessed(state.iterations() * kRigs);
}
BENCHMARK(BM_WorldFrameWith1kAnimators);

}  // namespace
