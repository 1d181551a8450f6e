#pragma once
// A scripted fight in "Goblin" for benchmarks, so their figures do not depend on
// the scene's own stages: the arena entered from "TestBoot", its own enemies and
// spawner put away, and waves of three goblin archers placed 10 to 12.5 units
// ahead (the next wave three seconds after the last of one falls, over the
// bodies that still lie there); the player shoots every 1.25 s (press, drag,
// release, as a finger does) and cannot lose. A wave still standing after 30 s
// is taken away (a body that came to rest propped up where the middle archer
// stands can take every shot of the fixed draw) and the next comes as if it had
// fallen, so long runs go on measuring a fight. Without `busy` it is the scene as
// it loads, nobody shooting. With `maxWaves` the fight stops sending waves after
// that many (the player shoots on). The empty arena is the staged one with no
// wave and no shot: only the archer's own idle animation moves.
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

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace bench {

using namespace platform;
using namespace game;

inline constexpr float kFightFrame = 1.f / 60.f;
inline constexpr int kShotEvery = 75;  // frames: 1.25 s
inline constexpr int kWaveAfter = 180;  // frames from the last of a wave falling to the next wave
inline constexpr int kWaveGivenUp = 1800;  // frames a wave may stand
// Within reach of the fight's fixed draw.
inline const Vector3 kWaveAt[] = {{-4.2f, 0, 10.5f}, {0.5f, 0, 12.5f}, {3.6f, 0, 10}};
inline constexpr int kWave = 3;

class ScriptedFight {
public:
    std::unique_ptr<World> world;
    Template goblin;
    std::vector<Ref<Enemy>> wave;
    int clearedFor = kWaveAfter;
    int standingFor = 0;
    long long frame = 0;
    int shots = 0, spawned = 0, waves = 0, givenUp = 0;
    std::string error;

    enum class Kind { Busy, Idle, Empty };
    explicit ScriptedFight(bool busy, int maxWaves = 0) : ScriptedFight(busy ? Kind::Busy : Kind::Idle, maxWaves) {}
    explicit ScriptedFight(Kind kind, int maxWaves = 0) : busy_(kind == Kind::Busy), maxWaves_(maxWaves) {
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
        world->Frame(kFightFrame);
        SceneManager::LoadScene("Goblin");
        world->Frame(kFightFrame);
        if (SceneManager::GetActiveSceneName() != "Goblin") {
            error = "the Goblin scene did not load";
            Fail();
            return;
        }
        if (kind != Kind::Idle && !Stage()) {
            Fail();
            return;
        }
        for (int i = 0; i < 80; ++i) world->Frame(kFightFrame);  // the entrance
    }
    bool ok() const { return world != nullptr; }

    void Play(double seconds) {
        const long long frames = static_cast<long long>(seconds * 60.0 + 0.5);
        for (long long i = 0; i < frames; ++i) Step();
    }
    // Plays on to the middle of the next draw: pressed, pulled, not yet released.
    void PlayToMidDraw() {
        do Step();
        while (frame % kShotEvery != 3);
    }

private:
    bool busy_;
    int maxWaves_;

    void Fail() { world.reset(); }

    // The arena without its own fighters: the waves are this fight's.
    bool Stage() {
        if (!data::LoadTemplate("@templates/enemies/goblin", goblin, error)) return false;
        for (SpawnManager* spawner : world->FindObjectsOfType<SpawnManager>()) Destroy(spawner);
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
        world->Frame(kFightFrame);
        ++frame;
    }

    // A new wave once the last one has all fallen.
    void NextWave() {
        bool standing = false;
        for (const Ref<Enemy>& e : wave) standing |= e && !e->isDead;
        if (standing && ++standingFor < kWaveGivenUp) return;
        if (standing) {
            for (const Ref<Enemy>& e : wave)
                if (e && !e->isDead) Destroy(&e->transform().root().gameObject());
            wave.clear();
            ++givenUp;
        }
        standingFor = 0;
        if (++clearedFor < kWaveAfter || (maxWaves_ > 0 && waves >= maxWaves_)) return;
        clearedFor = 0;
        wave.clear();
        for (int i = 0; i < kWave; ++i) {
            GameObject* g = Instantiate(goblin, kWaveAt[i], math::FromEuler({0, 180, 0}));
            if (auto* e = g->GetComponent<Enemy>()) {
                e->idSpawn = i;
                wave.push_back(e);
                ++spawned;
            }
        }
        ++waves;
    }
};

}  // namespace bench
