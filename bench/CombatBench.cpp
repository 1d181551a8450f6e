// Cost of the trajectory preview during a drag: one whole frame of the test
// range (the archer holding a drag, 10 training dummies, 20 arrows in flight)
// with the preview refreshed, against the same frame with the preview off, and
// 30 bare sphere casts from the preview's own sample points as the yardstick.
// BM_CombatPreviewCostRatio interleaves the three in one loop and reports
// (preview frame - plain frame) / 30 casts as `ratio`.
#include "BenchSupport.h"
#include "combat/Bow.h"
#include "combat/Player.h"
#include "combat/Trajectory.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/Builder.h"
#include "platform/data/Node.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace game;

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr int kDots = 30;

std::string SceneJson() {
    std::string objects = R"(
      {"name": "Main Camera", "tag": "MainCamera", "position": [0.5, 2.4, -3.4], "rotation": [12, 0, 0],
       "components": [{"type": "Camera", "fieldOfView": 60}, {"type": "BloodOverlay"}]},
      {"name": "Ground", "tag": "Ground", "position": [0, -0.5, 10], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
      {"name": "DB", "components": [{"type": "DB", "Bows": "@catalogue/bows.json", "Skin": "@catalogue/skins.json"}]},
      {"name": "Services", "components": [
        {"type": "StatisticController"}, {"type": "DestroyerCharacter", "maxCount": 5},
        {"type": "Trajectory", "countTrajectoryDot": 30, "timeStep": 0.004, "prefabDot": "@templates/dot"}]},
      {"name": "Skin_Archer", "template": "@templates/skins/Skin_Archer"})";
    // Ten fighters in two rows ahead of the archer.
    for (int i = 0; i < 10; ++i)
        objects += R"(, {"name": "Dummy)" + std::to_string(i) + R"(", "template": "@templates/dummy", "position": [)" +
                   std::to_string(-4.f + (i % 5) * 2.f) + ", 0, " + std::to_string(11.f + (i / 5) * 4.f) +
                   R"(], "rotation": [0, 180, 0]})";
    return "{\"objects\": [" + objects + "]}";
}

struct DragRange {
    std::unique_ptr<World> world;
    Player* player = nullptr;
    std::vector<Vector3> samples;  // the preview's 30 sample points this frame

    DragRange() {
        world = bench::WorldWithScene(SceneJson());
        if (!world) return;
        world->Frame(kFrame);
        world->Frame(kFrame);
        player = Player::Instance.Get();
        player->Change(FindObjectsOfType<Character>().back());

        // Twenty arrows high above the range, drifting without gravity: they stay in flight.
        Template arrow;
        std::string error;
        if (!data::LoadTemplate("@templates/arrow", arrow, error)) {
            Debug::LogError(error);
            player = nullptr;
            return;
        }
        for (int i = 0; i < 20; ++i) {
            GameObject* a = Instantiate(arrow, {-5.f + (i % 10), 60.f + (i / 10) * 3.f, 0}, Quaternion(1, 0, 0, 0));
            auto* body = a->GetComponent<Rigidbody>();
            body->useGravity = false;
            body->SetVelocity({0.05f, 0, 0.5f});
        }
        // A drag in progress: pressed, pulled, then held.
        Input::Feed(0, TouchPhase::Began, {640, 150});
        Input::Feed(0, TouchPhase::Moved, {640, 646});
        for (int i = 0; i < 3; ++i) world->Frame(kFrame);

        // The preview's samples, worked out as the player and the preview do.
        const Vector3 muzzle = player->weapon->startFirePos->transform.position();
        const Vector3 n = glm::normalize(player->target->transform.position() - muzzle);
        const float draw = std::clamp(glm::distance(player->dragStart(), player->dragPoint()) * 600.f, 0.f, 100.f);
        const Vector3 launch = Vector3(n.x, player->drawPower() / 100.f, n.z) * (18.52026f * draw / 125);
        for (int i = 0; i < kDots; ++i) {
            const float t = draw * 0.004f * i * i / 225;
            samples.push_back(Physics::gravity() * (0.5f * t * t) + launch * t + muzzle);
        }
    }
    bool ok() const { return player && player->dragging() && samples.size() == kDots; }
    // The frame with the preview switched off: the same world without its preview instance.
    void PlainFrame() {
        Ref<Trajectory> preview = Trajectory::Instance;
        Trajectory::Instance = nullptr;
        world->Frame(kFrame);
        Trajectory::Instance = preview;
    }
    int Casts() const {
        int hits = 0;
        for (const Vector3& p : samples) hits += static_cast<int>(Physics::SphereCastAll(p, 1.f, {1, 0, 0}, 0.3f).size());
        return hits;
    }
};

void BM_CombatDragFrame(benchmark::State& state) {
    DragRange range;
    if (!range.ok()) return state.SkipWithError("the range did not start a drag");
    const bool preview = state.range(0) != 0;
    for (auto _ : state) {
        if (preview) range.world->Frame(kFrame);
        else range.PlainFrame();
    }
    state.SetLabel(preview ? "preview on" : "preview off");
}
BENCHMARK(BM_CombatDragFrame)->Arg(1)->Arg(0);

void BM_CombatSphereCasts30(benchmark::State& state) {
    DragRange range;
    if (!range.ok()) return state.SkipWithError("the range did not start a drag");
    for (auto _ : state) benchmark::DoNotOptimize(range.Casts());
}
BENCHMARK(BM_CombatSphereCasts30);

// The three measured in one loop, in blocks of consecutive frames (a frame's
// cost depends a little on what the frame before it did, so single frames
// interleaved would charge one kind's after-effects to the other), so drift in
// the machine's speed hits all three alike.
void BM_CombatPreviewCostRatio(benchmark::State& state) {
    DragRange range;
    if (!range.ok()) return state.SkipWithError("the range did not start a drag");
    using Clock = std::chrono::steady_clock;
    constexpr int kBlock = 32;
    double on = 0, off = 0, casts = 0;
    long frames = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kBlock; ++i) range.world->Frame(kFrame);
        const auto t1 = Clock::now();
        for (int i = 0; i < kBlock; ++i) range.PlainFrame();
        const auto t2 = Clock::now();
        for (int i = 0; i < kBlock; ++i) benchmark::DoNotOptimize(range.Casts());
        const auto t3 = Clock::now();
        on += std::chrono::duration<double, std::micro>(t1 - t0).count();
        off += std::chrono::duration<double, std::micro>(t2 - t1).count();
        casts += std::chrono::duration<double, std::micro>(t3 - t2).count();
        frames += kBlock;
    }
    if (frames == 0) return;
    state.counters["frame_on_us"] = on / frames;
    state.counters["frame_off_us"] = off / frames;
    state.counters["casts30_us"] = casts / frames;
    // The preview's added cost in units of 30 bare casts; the budget is 1.3.
    state.counters["ratio"] = (on - off) / casts;
}
BENCHMARK(BM_CombatPreviewCostRatio);

}  // namespace
