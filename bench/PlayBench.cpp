// Headless play as whole runs, measured in multiples of real time (game seconds
// played per wall-clock second, scene loading included):
//  - a busy fight: the "Goblin" arena entered from "TestBoot", its own
//    enemies and spawner put away, and waves of three goblin archers placed on
//    its first three archer spawn points (the next wave three seconds after the
//    last of one falls, over the bodies that still lie there), the player shooting every 1.25 s
//    (press, drag, release, as a finger does) for 600 s of game time;
//  - the idle arena: the same scene as it loads, nobody shooting, 600 s;
//  - the memory of a long fight: the busy fight for two hours of game time,
//    with the resident size after 10 minutes and at the end (it must stay flat).
// The fight is scripted here, so it does not depend on the scene's own stages.
#include "BenchSupport.h"
#include "combat/Player.h"
#include "enemies/Enemy.h"
#include "enemies/SpawnManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/Template.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace platform;
using namespace game;

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr int kShotEvery = 75;  // frames: 1.25 s
constexpr int kWaveAfter = 180;  // frames from the last of a wave falling to the next wave
// The three the scene's first stage uses, within reach of the fight's fixed draw.
const char* const kSpawnPoints[] = {"SpawnPoints/Archer1", "SpawnPoints/Archer2", "SpawnPoints/Archer3"};
constexpr int kPoints = 3;
constexpr int kWave = 3;

// Resident memory of this process now, in megabytes.
double ResidentMb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Fight {
    std::unique_ptr<World> world;
    Template goblin;
    Vector3 points[kPoints];
    std::vector<Ref<Enemy>> wave;
    int clearedFor = kWaveAfter;
    long long frame = 0;
    int shots = 0, spawned = 0, waves = 0;
    std::string error;

    explicit Fight(bool busy) : busy_(busy) {
        Debug::SetQuiet(true);
        EngineOptions o = bench::Options();
        o.dataDir = ARCHERY_SOURCE_DATA;
        // A fresh save folder each run: the wallet and progress start the same.
        std::filesystem::remove_all(o.saveDir);
        world = Engine::CreateWorld(o);
        if (!SceneManager::LoadNow("TestBoot", error)) {
            Fail();
            return;
        }
        world->Frame(kFrame);
        SceneManager::LoadScene("Goblin");
        world->Frame(kFrame);
        if (SceneManager::GetActiveSceneName() != "Goblin") {
            error = "the Goblin scene did not load";
            Fail();
            return;
        }
        if (busy_ && !Stage()) {
            Fail();
            return;
        }
        for (int i = 0; i < 80; ++i) world->Frame(kFrame);  // the entrance
    }
    bool ok() const { return world != nullptr; }

    void Play(double seconds) {
        const long long frames = static_cast<long long>(seconds * 60.0 + 0.5);
        for (long long i = 0; i < frames; ++i) Step();
    }

private:
    bool busy_;

    void Fail() { world.reset(); }

    // The arena without its own fighters: the waves are this fight's.
    bool Stage() {
        if (!data::LoadTemplate("@templates/enemies/goblin", goblin, error)) return false;
        for (int i = 0; i < kPoints; ++i) {
            const GameObject* point = nullptr;
            for (const auto& o : world->objects())
                if (o->Alive() && o->Path() == kSpawnPoints[i]) point = o.get();
            if (!point) {
                error = std::string("Goblin has no ") + kSpawnPoints[i];
                return false;
            }
            points[i] = point->transform.position();
        }
        for (SpawnManager* spawner : world->FindObjectsOfType<SpawnManager>()) spawner->gameObject().SetActive(false);
        for (Enemy* e : world->FindObjectsOfType<Enemy>()) Destroy(&e->transform().root().gameObject());
        return true;
    }

    void Step() {
        if (busy_) {
            // The player cannot lose: the fight goes on for as long as it is measured.
            if (Player* p = Player::Instance.Get(); p && !p->isDead) p->Health = 1e9f;
            switch (frame % kShotEvery) {
                case 0: Input::Feed(0, TouchPhase::Began, {640, 150}); break;
                case 1: Input::Feed(0, TouchPhase::Moved, {640, 646}); break;
                case 4:
                    Input::Feed(0, TouchPhase::Ended, {640, 646});
                    ++shots;
                    break;
                default: break;
            }
            NextWave();
        }
        world->Frame(kFrame);
        ++frame;
    }

    // A new wave once the last one has all fallen.
    void NextWave() {
        for (const Ref<Enemy>& e : wave)
            if (e && !e->isDead) return;
        if (++clearedFor < kWaveAfter) return;
        clearedFor = 0;
        wave.clear();
        for (int i = 0; i < kWave; ++i) {
            const Vector3& at = points[i];
            GameObject* g = Instantiate(goblin, at, math::FromEuler({0, 180, 0}));
            if (auto* e = g->GetComponent<Enemy>()) {
                e->idSpawn = i;
                wave.push_back(e);
                ++spawned;
            }
        }
        ++waves;
    }
};

void PlayRuns(benchmark::State& state, bool busy, double seconds) {
    using Clock = std::chrono::steady_clock;
    double wall = 0, played = 0;
    int shots = 0, spawned = 0, waves = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        Fight fight(busy);
        if (!fight.ok()) return state.SkipWithError(fight.error.c_str());
        fight.Play(seconds);
        fight.world.reset();
        wall += std::chrono::duration<double>(Clock::now() - t0).count();
        played += seconds;
        shots = fight.shots;
        spawned = fight.spawned;
        waves = fight.waves;
    }
    state.counters["x_real_time"] = wall > 0 ? played / wall : 0;
    if (busy) {
        state.counters["shots"] = shots;
        state.counters["archers"] = spawned;
        state.counters["waves"] = waves;
    }
}

// Target: 2000x real time or more.
void BM_PlayBusyGoblin600s(benchmark::State& state) { PlayRuns(state, true, 600); }
BENCHMARK(BM_PlayBusyGoblin600s)->Unit(benchmark::kMillisecond)->Iterations(3);

// Target: 5000x real time or more.
void BM_PlayIdleArena600s(benchmark::State& state) { PlayRuns(state, false, 600); }
BENCHMARK(BM_PlayIdleArena600s)->Unit(benchmark::kMillisecond)->Iterations(3);

// Target: 32 MB or less, and no growth from 10 minutes to two hours.
void BM_PlayMemoryOfATwoHourFight(benchmark::State& state) {
    double before = 0, tenMinutes = 0, twoHours = 0;
    for (auto _ : state) {
        before = ResidentMb();
        Fight fight(true);
        if (!fight.ok()) return state.SkipWithError(fight.error.c_str());
        fight.Play(600);
        tenMinutes = ResidentMb();
        fight.Play(7200 - 600);
        twoHours = ResidentMb();
    }
    state.counters["rss_mb_before"] = before;
    state.counters["rss_mb_10min"] = tenMinutes;
    state.counters["rss_mb_2h"] = twoHours;
}
BENCHMARK(BM_PlayMemoryOfATwoHourFight)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
