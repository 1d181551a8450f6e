// Cost of the enemies' frame: one whole frame of an arena with the player and
// 10 goblin archers in the middle of their draw (the simulated drag, the spine
// bend and the scrubbed draw pose every frame) plus target selection's
// automatic pass over them, against the same frame with the enemies' frame
// update switched off. BM_EnemyFrameCostRatio interleaves the two in one loop
// and reports frame_on / frame_off as `ratio`, and the enemies' share per
// archer.
#include "BenchSupport.h"
#include "enemies/Enemy.h"
#include "enemies/SelectedEnemy.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/Builder.h"
#include "platform/data/Node.h"
#include "platform/scene/Engine.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace game;

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr int kArchers = 10;

std::string SceneJson() {
    std::string objects = R"(
      {"name": "Main Camera", "tag": "MainCamera", "position": [1.2, 2.3, -3.2], "rotation": [12, -6, 0],
       "components": [{"type": "Camera", "fieldOfView": 60}, {"type": "BloodOverlay"}]},
      {"name": "Ground", "tag": "Ground", "position": [0, -0.5, 10], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
      {"name": "Services", "components": [
        {"type": "StatisticController"}, {"type": "DestroyerCharacter", "maxCount": 5}, {"type": "PauseController"},
        {"type": "SoundController"},
        {"type": "SelectedEnemy", "selectedParticle": "Marker", "selectedParticleHp": "Ring"}]},
      {"name": "Marker", "active": false},
      {"name": "Ring", "active": false, "components": [{"type": "ParticleSystem", "startSpeed": 0, "emissionRate": 60,
                                                         "maxParticles": 60, "worldSpace": true}]},
      {"name": "Skin_Archer", "template": "@templates/skins/Skin_Archer"})";
    // Ten archers in two rows; a draw of a million seconds keeps each one drawing.
    for (int i = 0; i < kArchers; ++i)
        objects += R"(, {"name": "Goblin)" + std::to_string(i) + R"(", "template": "@templates/enemies/goblin", "position": [)" +
                   std::to_string(-4.f + (i % 5) * 2.f) + ", 0, " + std::to_string(11.f + (i / 5) * 4.f) +
                   R"(], "rotation": [0, 180, 0], "components": [{"type": "Enemy", "isComplete": true,
                      "minRandTime": 1000000, "maxRandTime": 1000000}]})";
    return "{\"objects\": [" + objects + "]}";
}

struct Arena {
    std::unique_ptr<World> world;
    std::vector<Enemy*> enemies;

    Arena() {
        world = bench::WorldWithScene(SceneJson());
        if (!world) return;
        // Past the first cycle's wait: every archer is drawing.
        for (int i = 0; i < 90; ++i) world->Frame(kFrame);
        enemies = world->FindObjectsOfType<Enemy>();
    }
    bool ok() const {
        if (static_cast<int>(enemies.size()) != kArchers) return false;
        for (Enemy* e : enemies)
            if (!e->attacking() || e->drawProgress() == 0) return false;
        return true;
    }
    // Nothing selected: the frame's selection pass goes through every archer.
    void Frame() {
        SelectedEnemy::Instance->character = nullptr;
        world->Frame(kFrame);
    }
    // The same frame without the enemies' own frame update.
    void FrameEnemiesOff() {
        for (Enemy* e : enemies) e->enabled = false;
        Frame();
        for (Enemy* e : enemies) e->enabled = true;
    }
};

void BM_EnemyFrame(benchmark::State& state) {
    Arena arena;
    if (!arena.ok()) return state.SkipWithError("the archers are not drawing");
    const bool on = state.range(0) != 0;
    for (auto _ : state) {
        if (on) arena.Frame();
        else arena.FrameEnemiesOff();
    }
    state.SetLabel(on ? "enemies' update on" : "enemies' update off");
}
BENCHMARK(BM_EnemyFrame)->Arg(1)->Arg(0);

// Both measured in one loop, in blocks of consecutive frames, so drift in the
// machine's speed hits both alike.
void BM_EnemyFrameCostRatio(benchmark::State& state) {
    Arena arena;
    if (!arena.ok()) return state.SkipWithError("the archers are not drawing");
    using Clock = std::chrono::steady_clock;
    constexpr int kBlock = 32;
    double on = 0, off = 0;
    long frames = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kBlock; ++i) arena.Frame();
        const auto t1 = Clock::now();
        for (int i = 0; i < kBlock; ++i) arena.FrameEnemiesOff();
        const auto t2 = Clock::now();
        on += std::chrono::duration<double, std::micro>(t1 - t0).count();
        off += std::chrono::duration<double, std::micro>(t2 - t1).count();
        frames += kBlock;
    }
    if (frames == 0 || !arena.ok()) return state.SkipWithError("the archers stopped drawing");
    state.counters["frame_on_us"] = on / frames;
    state.counters["frame_off_us"] = off / frames;
    state.counters["per_archer_us"] = (on - off) / frames / kArchers;
    state.counters["ratio"] = on / off;
}
BENCHMARK(BM_EnemyFrameCostRatio);

}  // namespace
