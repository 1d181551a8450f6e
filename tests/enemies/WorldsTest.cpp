// The three worlds as shipped: each loads, has its own archers and boss, a
// table of at least twelve stages with the special stages and one boss stage,
// no stage that asks for more spawn points than the world has, and enemies
// that get tougher through each world and from world to world.
#include "enemies/Enemy.h"
#include "enemies/SpawnManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using game::EnemyLevel;
using game::Level;
using game::SpawnManager;
using testing_support::TestWorld;

namespace {

float StageHealth(const Level& stage) {
    float total = 0;
    for (const EnemyLevel& e : stage.EnemyLevels) total += e.isArcher || e.isViking ? e.Health : 0;
    return total;
}

TEST(Worlds, EachHasItsOwnEnemiesAndAFullStageTableThatFitsItsSpawnPoints) {
    struct World {
        const char* scene;
        const char* archer;
        const char* boss;
    };
    float previousWorld = 0;
    for (const World& c : {World{"Goblin", "@templates/enemies/goblin", "@templates/enemies/boss"},
                           World{"Skelet", "@templates/enemies/skeleton", "@templates/enemies/boss_skelet"},
                           World{"Samurai", "@templates/enemies/samurai", "@templates/enemies/boss_samurai"}}) {
        SCOPED_TRACE(c.scene);
        TestWorld w;
        w.LoadScene(c.scene);
        ASSERT_TRUE(SpawnManager::Instance);
        const SpawnManager& s = *SpawnManager::Instance;
        ASSERT_GE(s.Levels.size(), 12u);
        EXPECT_TRUE(s.Horse && s.PosSpawnHorse && s.countLevelTxt);
        for (const char* name : {"Level - 1", "Level - 6", "Level - 11"})
            EXPECT_EQ(std::count_if(s.Levels.begin(), s.Levels.end(), [&](const Level& l) { return l.nameLevel == name; }), 1)
                << name;

        int bosses = 0, vikings = 0, riders = 0;
        for (const Level& stage : s.Levels) {
            SCOPED_TRACE(stage.nameLevel);
            int a = 0, v = 0, r = 0;
            for (const EnemyLevel& e : stage.EnemyLevels) {
                if (e.IsBoss) {
                    ++bosses;
                    EXPECT_EQ(e.prefabEnemy.ref(), c.boss);
                } else if (e.isArcher) {
                    ++a;
                    EXPECT_EQ(e.prefabEnemy.ref(), c.archer);
                }
                v += e.isViking;
                r += e.isRider;
            }
            // One archer point may be barred as the last death's.
            EXPECT_LE(a, static_cast<int>(s.SpawnPoints.size()) - 1);
            EXPECT_LE(v, static_cast<int>(s.SpawnPointsViking.size()));
            EXPECT_LE(r, static_cast<int>(s.SpawnPointsRider.size()));
            vikings += v;
            riders += r;
        }
        EXPECT_EQ(bosses, 1);
        EXPECT_GT(vikings, 0);
        EXPECT_GT(riders, 0);

        // Tougher through the world: the last ordinary stage outweighs the first.
        std::vector<float> health;
        for (const Level& stage : s.Levels)
            if (StageHealth(stage) > 0) health.push_back(StageHealth(stage));
        ASSERT_GE(health.size(), 2u);
        EXPECT_GT(health.back(), health.front());
        // And from world to world.
        float total = 0;
        for (float h : health) total += h;
        EXPECT_GT(total, previousWorld);
        previousWorld = total;
    }
}

// What leaves an arena (an arrow past the ground's edge, a body killed while
// still under the ground) falls into a kill zone and goes, instead of falling
// and being simulated until the scene ends.
TEST(Worlds, WhatFallsOutOfTheArenaIsRemoved) {
    for (const char* scene : {"Goblin", "Skelet", "Samurai"}) {
        SCOPED_TRACE(scene);
        TestWorld w;
        w.LoadScene(scene);
        std::vector<platform::Ref<platform::GameObject>> fallers;
        for (const platform::Vector3& at : {platform::Vector3(60, 5, 15), platform::Vector3(0, -3, 15)}) {
            platform::GameObject* g = w.world().CreateObject("Faller");
            g->transform.SetPosition(at);
            g->AddComponent<platform::SphereCollider>()->radius = 0.1f;
            g->AddComponent<platform::Rigidbody>();
            fallers.emplace_back(g);
        }
        w.Seconds(5);
        for (const auto& f : fallers) EXPECT_FALSE(f) << "still falling";
    }
}

}  // namespace
