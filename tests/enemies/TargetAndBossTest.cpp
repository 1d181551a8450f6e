// The health ring of target selection, the horse's damage, the boss bar, the
// help text and the banner.
#include "combat/CombatScene.h"

#include "combat/DestroyerCharacter.h"
#include "combat/Player.h"
#include "enemies/Boss.h"
#include "enemies/BossLevelHelp.h"
#include "enemies/Congratulation.h"
#include "enemies/Horse.h"
#include "enemies/SelectedEnemy.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleSystem.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace game;
using testing_support::TestWorld;

namespace {

// Each test builds a small world from inline JSON, requires Build to return an empty error string,
// then calls the game components directly or advances frames, and reads the outcome from particle,
// image, health and activity values. The components are reached through their static Instance, so
// a scene has to contain the one under test. The fragment below serves the ring and horse tests;
// its marker and ring start inactive.
const char* kSelection = R"(
  {"name": "Selection", "components": [{"type": "SelectedEnemy", "selectedParticle": "Marker", "selectedParticleHp": "Ring"}]},
  {"name": "Marker", "active": false},
  {"name": "Ring", "active": false, "components": [{"type": "ParticleSystem", "playOnAwake": false}]}
)";

TEST(TargetSelection, RingFollowsHealthUnclamped) {
    TestWorld w;
    ASSERT_EQ(w.Build(std::string(R"({"objects": [)") + kSelection + "]}"), "");
    struct Case {
        float hp, maxHp, lifetime, arc;
    };
    // Lifetime is hp / maxHp and the arc is that ratio times 360. For 150 of 100 that gives 1.5
    // and 540, and for -10 of 50 it gives -0.2 and -72, so neither end is clamped.
    for (const Case& c : {Case{50, 100, 0.5f, 180}, Case{150, 100, 1.5f, 540}, Case{-10, 50, -0.2f, -72}}) {
        SelectedEnemy::Instance->ChangeHp(c.hp, c.maxHp);
        EXPECT_FLOAT_EQ(SelectedEnemy::Instance->selectedParticleHp->startLifetime, c.lifetime);
        EXPECT_FLOAT_EQ(SelectedEnemy::Instance->selectedParticleHp->shape.arc, c.arc);
    }
}

TEST(Horse, DamageUntilDeathThenIgnored) {
    TestWorld w;
    ASSERT_EQ(w.Build(std::string(R"({"objects": [)") + kSelection + R"(,
        {"name": "List", "components": [{"type": "DestroyerCharacter", "maxCount": 3}]},
        {"name": "Horse", "tag": "Horse", "components": [{"type": "BoxCollider"}, {"type": "Horse", "Health": 50}]}]})"),
              "");
    w.Frames(1);
    Horse* horse = w.Find("Horse")->GetComponent<Horse>();
    // Setting the selection by hand makes the ring check below independent of the automatic
    // choice.
    SelectedEnemy::Instance->horse = horse;
    horse->Damage(20);
    EXPECT_FLOAT_EQ(horse->Health, 30);
    // The ring showed the health before the hit, over 50.
    EXPECT_FLOAT_EQ(SelectedEnemy::Instance->selectedParticleHp->startLifetime, 1);
    // The second hit takes the remaining 30 to exactly 0, which already counts as death.
    horse->Damage(30);
    w.Frames(1);
    // The object itself stays in the scene: only its Horse and Collider go, and the object is
    // listed in DeadCharacters.
    EXPECT_EQ(w.Find("Horse")->GetComponent<Horse>(), nullptr);
    EXPECT_EQ(w.Find("Horse")->GetComponent<Collider>(), nullptr);
    EXPECT_FALSE(SelectedEnemy::Instance->horse);
    ASSERT_EQ(DestroyerCharacter::Instance->DeadCharacters.size(), 1u);
    EXPECT_EQ(DestroyerCharacter::Instance->DeadCharacters[0].Get(), w.Find("Horse"));
}

TEST(Boss, BarFollowsTheBossHealthAndTheHelpTextGoesAtTheFirstDeath) {
    TestWorld w;
    ASSERT_EQ(w.Build(combat_test::Scene(
                  R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                       {"name": "BossBar", "components": [{"type": "ScreenRect"}, {"type": "Image"}, {"type": "Boss", "HpPanel": "Canvas/BossBar"}]},
                       {"name": "Help", "components": [{"type": "ScreenRect"}, {"type": "BossLevelHelp", "TextHelp": "Canvas/Help/Label"}],
                        "children": [{"name": "Label", "components": [{"type": "Text"}]}]}]},)" +
                  combat_test::Dummy(R"("Health": 50, "MaxHealth": 200, "isBoss": true)", "Boss") + "," +
                  combat_test::Dummy(R"("Health": 10)", "Minion", "[3, 0, 0]") + "," + combat_test::kArrow + "," +
                  R"({"name": "Hero", "components": [{"type": "Player", "isPlayer": true, "Health": 50}]})")),
              "");
    w.Frames(1);
    Image& bar = *w.Find("Canvas/BossBar")->GetComponent<Image>();
    // A direct call checks the ratio alone: 50 / 200 = 0.25. The strike below goes through the
    // boss's own damage, leaving 40 of 200, or 0.2.
    Boss::Instance->HpBoss(50, 200);
    EXPECT_FLOAT_EQ(bar.fillAmount, 0.25f);
    combat_test::Strike(w, "Boss/Body", 10, w.Find("Arrow")->GetComponent<Projectile>());
    EXPECT_FLOAT_EQ(bar.fillAmount, 0.2f);

    // The help has to survive the boss being hit, so that its removal below can be put down to a
    // death.
    ASSERT_TRUE(BossLevelHelp::Instance);
    w.Find("Minion")->GetComponent<Character>()->Damage(20, nullptr, nullptr);
    w.Frames(1);
    EXPECT_FALSE(BossLevelHelp::Instance);
    EXPECT_EQ(w.Find("Canvas/Help/Label"), nullptr);
    // Only the label object and the BossLevelHelp component are removed; the object that held them
    // remains.
    EXPECT_NE(w.Find("Canvas/Help"), nullptr);

    // A boss's death hands its full health to the player and leaves no ragdoll.
    Character& boss = *w.Find("Boss")->GetComponent<Character>();
    combat_test::Strike(w, "Boss/Body", 100, w.Find("Arrow")->GetComponent<Projectile>());
    ASSERT_TRUE(boss.isDead);
    // The hero had 50 and the boss 40 before this blow, so 200 is the boss's MaxHealth put in
    // place of the player's health, not added to it.
    EXPECT_FLOAT_EQ(Player::Instance->Health, 200);
    for (const CharacterBody& b : boss.CharacterBodies) EXPECT_TRUE(b.part->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_EQ(boss.gameObject().layer, Character::kDeadBodyLayer);
}

TEST(Congratulation, BannerShakesShinesAndHidesAfterFourSeconds) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "Victory", "components": [{"type": "Congratulation", "congratulaion": "Banner"}]},
        {"name": "Banner", "active": false, "components": [{"type": "MeshRenderer", "shine": 0.7}]}]})"), "");
    w.Frames(1);
    // The scene gives the surface a shine of 0.7, so reading 0 afterwards proves that opening
    // resets it.
    Congratulation::Instance->OpenCongratulation();
    GameObject& banner = *w.Find("Banner");
    MeshRenderer& surface = *banner.GetComponent<MeshRenderer>();
    EXPECT_TRUE(banner.activeSelf());
    EXPECT_FLOAT_EQ(surface.shine, 0);
    w.Seconds(1.9);
    EXPECT_FLOAT_EQ(surface.shine, 0);   // still shaking
    w.Seconds(1.1);
    EXPECT_GT(surface.shine, 0.2f);      // sweeping
    EXPECT_LT(surface.shine, 0.8f);
    // The waits add up: 1.9, 3.0, 3.9 and 4.1 seconds after opening. The last two bracket the
    // moment of hiding.
    w.Seconds(0.9);
    EXPECT_TRUE(banner.activeSelf());
    w.Seconds(0.2);
    EXPECT_FALSE(banner.activeSelf());
}

}  // namespace
