// Cost of the enemies' frame: one whole frame of an arena with the player and
// 10 goblin archers in the middle of their draw (the simulated drag, the spine
// bend and the scrubbed draw pose every frame) plus target selection's
// automatic pass over them, against the same frame with the enemies' frame
// update switched off. BM_EnemyFrameCostRatio interleaves the two in one loop
// and reports frame_on / frame_off as `ratio`, and the enemies' share per
// archer.
//
// Cost of a stage's creation: BM_StageCreationRatio creates a 10-enemy stage
// (six goblins, two vikings, two riders) through the spawner's pass, against
// Instantiate of the same ten templates at the same points, interleaved in
// one loop, and reports pass / direct as `ratio`.
#include "BenchSupport.h"
#include "enemies/Enemy.h"
#include "enemies/Horse.h"
#include "enemies/SpawnManager.h"
#include "enemies/SelectedEnemy.h"
#include "platform/core/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/data/Template.h"
#include "platform/data/Builder.h"
#include "platform/data/Node.h"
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

// ------------------------------------------------------------------ a stage's creation

constexpr int kStageArchers = 6, kStageVikings = 2, kStageRiders = 2;

std::string StageJson() {
    std::string points, archers, entries;
    for (int i = 0; i < kStageArchers + 1; ++i) {
        points += R"({"name": "A)" + std::to_string(i) + R"(", "position": [)" + std::to_string(-6 + 2 * i) + ", 0, 12]},";
        archers += std::string(i ? ", " : "") + "\"Points/A" + std::to_string(i) + "\"";
    }
    for (int i = 0; i < kStageArchers; ++i)
        entries += R"({"prefabEnemy": "@templates/enemies/goblin", "isArcher": true, "Health": 80},)";
    for (int i = 0; i < kStageVikings; ++i)
        entries += R"({"prefabEnemy": "@templates/enemies/viking", "isViking": true, "Health": 150},)";
    for (int i = 0; i < kStageRiders; ++i)
        entries += std::string(R"({"prefabEnemy": "@templates/enemies/rider", "isRider": true, "speed": 0.7})") +
                   (i + 1 < kStageRiders ? "," : "");
    return R"({"objects": [
      {"name": "Ground", "tag": "Ground", "position": [0, -0.5, 10], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
      {"name": "Services", "components": [{"type": "StatisticController"}, {"type": "DestroyerCharacter", "maxCount": 5},
        {"type": "PauseController"}, {"type": "SoundController"}]},
      {"name": "Label", "components": [{"type": "Text"}]},
      {"name": "Points", "children": [)" + points + R"(
        {"name": "V0", "position": [-2, 0, 22]}, {"name": "V1", "position": [2, 0, 22]},
        {"name": "R0", "position": [-10, 0, 26]}, {"name": "R1", "position": [10, 0, 26]}]},
      {"name": "Spawner", "components": [{"type": "SpawnManager", "SpawnPoints": [)" + archers + R"(],
        "SpawnPointsViking": ["Points/V0", "Points/V1"], "SpawnPointsRider": ["Points/R0", "Points/R1"],
        "countLevelTxt": "Label", "Levels": [{"nameLevel": "Level - 5", "EnemyLevels": [)" + entries + "]}]}]}]}";
}

struct StageArena {
    std::unique_ptr<World> world;
    SpawnManager* spawner = nullptr;
    std::vector<std::pair<Template, Vector3>> direct;  // the same templates at the points the pass drew

    StageArena() {
        world = bench::WorldWithScene(StageJson());
        if (!world) return;
        spawner = world->FindObjectOfType<SpawnManager>();
        world->Frame(kFrame);  // started: its own first pass waits 1.5 s, longer than any measurement here
    }
    // Roots of everything the stage made, in creation order (the stage table's).
    std::vector<GameObject*> Made() const {
        std::vector<GameObject*> roots;
        for (Enemy* e : world->FindObjectsOfType<Enemy>()) {
            GameObject* root = &e->transform().root().gameObject();
            if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
        }
        return roots;
    }
    void Clear() {
        for (GameObject* root : Made()) platform::Destroy(root);
        world->Frame(kFrame);
    }
    // Through the pass's stage step; the first time, it also notes what it made and where.
    size_t ByPass() {
        Level& stage = spawner->Levels[0];
        stage.isActive = stage.isComplete = false;
        spawner->SelectedPointsID.clear();
        spawner->SelectedPointsRiderID.clear();
        spawner->SelectedPointsVikingID.clear();
        spawner->RunStage(stage);
        return stage.EnemyLevels.size();
    }
    void Direct() {
        for (const auto& [prefab, at] : direct) platform::Instantiate(prefab, at, prefab.rotation());
    }
    bool Prepare() {
        if (!world || !spawner) return false;
        ByPass();
        const std::vector<GameObject*> made = Made();
        if (made.size() != static_cast<size_t>(kStageArchers + kStageVikings + kStageRiders)) return false;
        const std::vector<EnemyLevel>& entries = spawner->Levels[0].EnemyLevels;
        for (size_t i = 0; i < made.size() && i < entries.size(); ++i) direct.push_back({entries[i].prefabEnemy, made[i]->transform.position()});
        Clear();
        return true;
    }
};

void BM_StageCreationRatio(benchmark::State& state) {
    StageArena arena;
    if (!arena.Prepare()) return state.SkipWithError("the stage did not create its ten enemies");
    // Microseconds of one creation; the clean-up after it is not counted.
    auto measure = [&](auto&& create) {
        const auto t0 = std::chrono::steady_clock::now();
        create();
        const auto t1 = std::chrono::steady_clock::now();
        state.PauseTiming();
        arena.Clear();
        state.ResumeTiming();
        return std::chrono::duration<double, std::micro>(t1 - t0).count();
    };
    double pass = 0, direct = 0;
    long stages = 0;
    for (auto _ : state) {
        pass += measure([&] { arena.ByPass(); });
        direct += measure([&] { arena.Direct(); });
        ++stages;
    }
    if (stages == 0 || direct <= 0) return state.SkipWithError("nothing measured");
    state.counters["pass_us"] = pass / stages;
    state.counters["direct_us"] = direct / stages;
    state.counters["ratio"] = pass / direct;
}
BENCHMARK(BM_StageCreationRatio);

}  // namespace
