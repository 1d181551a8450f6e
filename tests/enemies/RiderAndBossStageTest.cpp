// Mounted riders and the boss stage around them: the horse's run, its turn and
// gallop, the horse tutorial's hold, the two ways a horse dies with its rider;
// the boss's arrival banner and bar, and the help text that a beaten first
// world removes from every level scene.
#include "enemies/EnemyScene.h"

#include "combat/DestroyerCharacter.h"
#include "combat/HelpHandHorse.h"
#include "economy/Data_LoaderController.h"
#include "economy/ShopManager.h"
#include "enemies/Boss.h"
#include "enemies/BossLevelHelp.h"
#include "enemies/Horse.h"
#include "enemies/SpawnManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/physics/Collider.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace game;
using namespace enemy_test;
using testing_support::TestWorld;
using Store = game::Data_LoaderController;

namespace {

// The caller supplies the comma that joins this object to the horse's scene. Hand starts inactive,
// so a test that finds it active knows the tutorial switched it on.
const char* kHorseTutorial = R"({"name": "HorseHelp", "children": [
    {"name": "Hand", "active": false, "components": [{"type": "ScreenRect"}]},
    {"name": "Tutorial", "components": [{"type": "HelpHandHorse", "hand": "HorseHelp/Hand"}]}]})";

// Looks "E" up anew on each call and dereferences without a check, so a scene must give its horse
// that name and an Animator.
Animator& HorseAnim(TestWorld& w) { return *w.Find("E")->GetComponent<Animator>(); }
std::vector<AudioRecord> Gallops() { return Audio::Recording()->Plays("gallop"); }

// The two rounds differ in the stored flag and the overlay. With the flag set the horse gallops
// within two frames; without it the horse turns to its aim but stands until EndHelp() releases it.
TEST(Horse, RunsTowardThePlayerWithItsGallopOrHoldsForTheTutorial) {
    for (bool tutorial : {false, true}) {
        SCOPED_TRACE(tutorial ? "horse tutorial due" : "tutorial done");
        TestWorld w;
        ASSERT_EQ(w.Build(Scene(FromTemplate("E", "rider", "[8, 0, 20]") + (tutorial ? std::string(",") + kHorseTutorial : ""))), "");
        // Stored before the first frame is stepped, so the horse finds the tutorial done when it
        // decides whether to run.
        if (!tutorial) Store::SetBool("TutorialHorse", true);
        Horse& horse = *w.Find("E")->GetComponent<Horse>();
        // Set by hand so that the same 1.5 can be recognised below as the Animator's "Vertical"
        // value.
        horse.speed = 1.5f;
        w.Frames(2);
        EXPECT_TRUE(horse.rotated());
        // Heading for the point 3 units in front of the player, level.
        const Vector3 forward = w.Find("E")->transform.forward();
        // From (8, 0, 20) to (0, 0, -3) is (-8, 0, -23), about (-0.33, 0, -0.94) once normalised.
        // A dot product within 1e-4 of 1 leaves less than a degree of error.
        const Vector3 toAim = glm::normalize(Vector3(0, 0, -3) - Vector3(8, 0, 20));
        EXPECT_NEAR(glm::dot(forward, toAim), 1, 1e-4);
        if (!tutorial) {
            EXPECT_EQ(HorseAnim(w).GetInteger("State"), 1);
            EXPECT_FLOAT_EQ(HorseAnim(w).GetFloat("Vertical"), 1.5f);
            // Two frames have passed, so a single record also shows that the gallop is not started
            // again on every frame.
            ASSERT_EQ(Gallops().size(), 1u);
            EXPECT_FLOAT_EQ(Gallops()[0].volume, 0.5f);
            continue;
        }
        // Standing, pointed at, until the tutorial ends.
        EXPECT_NE(HorseAnim(w).GetInteger("State"), 1);
        EXPECT_TRUE(Gallops().empty());
        EXPECT_TRUE(w.Find("HorseHelp/Hand")->activeSelf());
        ASSERT_TRUE(HelpHandHorse::Instance);
        // The scene text leaves this field out, so the link to the horse was made while the two
        // frames ran.
        EXPECT_EQ(HelpHandHorse::Instance->horse.Get(), w.Find("E"));
        w.Seconds(2);
        EXPECT_NEAR(w.Find("E")->transform.position().z, 20, 1e-4) << "it does not move before the tap";
        // Ends the tutorial directly instead of by a tap. One more frame is then stepped before
        // the run and its sound are checked.
        HelpHandHorse::Instance->EndHelp();
        w.Frames(1);
        EXPECT_EQ(HorseAnim(w).GetInteger("State"), 1);
        ASSERT_EQ(Gallops().size(), 1u);
        EXPECT_FLOAT_EQ(Gallops()[0].volume, 1) << "the source's own volume";
        EXPECT_TRUE(Store::HasKey("TutorialHorse"));
        EXPECT_EQ(w.Find("HorseHelp"), nullptr) << "the overlay went";
    }
}

// Shooting the rider pays 100 for him and 100 for one death path of the horse, 200 in all.
// Shooting the horse takes two of its death paths besides the rider, 100 + 2 * 100 = 300. The body
// list grows in step, by 2 or 3.
TEST(Horse, DiesWithItsRiderEitherWayAndPaysEachDeathPathOnce) {
    struct Case {
        const char* name;
        bool shootRider;  // else the horse
        int coins;        // 100 a death path of the horse, 100 for the rider
        size_t bodies;
    };
    for (const Case& c : {Case{"rider shot off a running horse", true, 200, 2},
                          Case{"horse shot with its rider on it", false, 300, 3}}) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        Store::SetBool("TutorialHorse", true);
        ASSERT_EQ(w.Build(Scene(FromTemplate("E", "rider", "[0, 0, 15]"))), "");
        // Set by hand to a value above zero, so that a death which wrongly lowered the count would
        // show as 1 or 0.
        SpawnManager::Instance->SetEnemiesLeft(2);
        w.Frames(2);
        Horse& horse = *w.Find("E")->GetComponent<Horse>();
        Enemy& rider = EnemyAt(w, "E/Rider");
        ASSERT_EQ(HorseAnim(w).GetInteger("State"), 1);
        // The horse's case deals exactly the health it has left, so reaching zero must already
        // kill. No frame is stepped before the checks, which means both deaths have to finish
        // inside the call.
        if (c.shootRider) Strike(w, "E/Rider/Spine/Chest/Body", 1000);
        else horse.Damage(horse.Health);
        EXPECT_TRUE(rider.isDead);
        EXPECT_EQ(rider.transform().parent(), nullptr) << "the rider falls on its own";
        EXPECT_TRUE(SpawnManager::Instance->DeadHorse);
        EXPECT_EQ(SpawnManager::Instance->enemiesLeft(), 2) << "riders never count";
        EXPECT_EQ(ShopManager::Instance->GetCoin(), c.coins);
        EXPECT_EQ(DestroyerCharacter::Instance->DeadCharacters.size(), c.bodies);
        EXPECT_EQ(HorseAnim(w).GetInteger("State"), 10);
        EXPECT_FLOAT_EQ(HorseAnim(w).GetFloat("Vertical"), 2);

        // A hit on the dead horse, or a kill by a skill, in the same frame or later, does nothing.
        const float health = horse.Health;
        // The reference is still good here, because the Horse component is removed by the frame
        // stepped further down. Until then a second hit can reach it, and it must not pay or list
        // bodies again.
        horse.Damage(50);
        horse.Dead();
        EXPECT_FLOAT_EQ(horse.Health, health);
        EXPECT_EQ(ShopManager::Instance->GetCoin(), c.coins);
        EXPECT_EQ(DestroyerCharacter::Instance->DeadCharacters.size(), c.bodies);
        w.Frames(1);
        // The object stays in the scene without its Horse and Collider, so `horse` must not be
        // used from here on.
        EXPECT_EQ(w.Find("E")->GetComponent<Horse>(), nullptr);
        EXPECT_EQ(w.Find("E")->GetComponent<Collider>(), nullptr);
        EXPECT_EQ(ShopManager::Instance->GetCoin(), c.coins);
    }
}

// Ending the tutorial normally sets the horse running, as the first test shows. Here the death
// itself ends it, so the fall (State 10, Vertical 2) must not be overwritten by the run (State 1).
TEST(Horse, ADeathThatEndsTheTutorialDoesNotSetTheFallenHorseRunning) {
    TestWorld w;
    ASSERT_EQ(w.Build(Scene(FromTemplate("E", "rider", "[0, 0, 15]") + "," + kHorseTutorial)), "");
    w.Frames(2);
    ASSERT_TRUE(HelpHandHorse::Instance);
    Strike(w, "E/Rider/Spine/Chest/Body", 1000);
    EXPECT_TRUE(Store::HasKey("TutorialHorse")) << "the tutorial ended with the death";
    EXPECT_EQ(HorseAnim(w).GetInteger("State"), 10);
    EXPECT_FLOAT_EQ(HorseAnim(w).GetFloat("Vertical"), 2);
    EXPECT_TRUE(Gallops().empty());
}

TEST(Boss, ArrivalShowsTheBarAndABannerThatShakesDissolvesAndHides) {
    TestWorld w;
    // The banner starts with a dissolve of 0.6, so reading 0 after OpenBoss() proves that the
    // value was reset and not merely left alone.
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "Arrival", "components": [{"type": "Boss", "congratulaion": "Banner", "HpPanel": "Bar/Fill", "Hp": "Bar"}]},
        {"name": "Banner", "active": false, "components": [{"type": "MeshRenderer", "dissolve": 0.6}]},
        {"name": "Bar", "active": false, "children": [{"name": "Fill", "components": [{"type": "ScreenRect"}, {"type": "Image"}]}]}]})"),
              "");
    w.Frames(1);
    Boss::Instance->OpenBoss();
    GameObject& banner = *w.Find("Banner");
    MeshRenderer& surface = *banner.GetComponent<MeshRenderer>();
    EXPECT_TRUE(banner.activeSelf());
    EXPECT_TRUE(w.Find("Bar")->activeSelf());
    EXPECT_FLOAT_EQ(surface.dissolve, 0);
    // The waits add up: no dissolve yet at 1.9 s, partly dissolved at 3.0 s, still active at 3.9 s
    // and hidden at 4.1 s.
    w.Seconds(1.9);
    EXPECT_FLOAT_EQ(surface.dissolve, 0) << "still shaking";
    w.Seconds(1.1);
    EXPECT_GT(surface.dissolve, 0.2f);
    EXPECT_LT(surface.dissolve, 0.8f);
    w.Seconds(0.9);
    EXPECT_TRUE(banner.activeSelf());
    w.Seconds(0.2);
    EXPECT_FALSE(banner.activeSelf());
    EXPECT_TRUE(w.Find("Bar")->activeSelf()) << "the bar stays until the boss falls";
    // The fill is health over maximum, 50 / 200 = 0.25.
    Boss::Instance->HpBoss(50, 200);
    EXPECT_FLOAT_EQ(w.Find("Bar/Fill")->GetComponent<Image>()->fillAmount, 0.25f);
}

TEST(BossLevelHelp, WithTheFirstWorldsBossBeatenNoLevelSceneShowsTheHelpText) {
    for (const char* scene : {"Goblin", "Skelet", "Samurai"}) {
        for (bool beaten : {false, true}) {
            SCOPED_TRACE(std::string(scene) + (beaten ? " after the Goblin boss" : " before it"));
            TestWorld w;
            // Stored before the scene loads, so it is there when the help text starts. The same
            // Goblin key decides for all three scenes.
            if (beaten) Store::SetInt("Goblin_BossComplete", 13);
            w.LoadScene(scene);
            w.Frames(1);
            EXPECT_EQ(w.Find("Level/Canvas/HelpText") != nullptr, !beaten);
            EXPECT_EQ(static_cast<bool>(BossLevelHelp::Instance), !beaten);
        }
    }
}

}  // namespace
