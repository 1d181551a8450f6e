// The two tutorials with the game's own overlays. The shooting tutorial's hand
// animation drives two slow and four fast demonstrated shots through the
// player, at the target or toward (10, 0, 0), with the player's own input
// ignored; then it saves "Tutorial" and its overlay goes. The horse tutorial
// points once at the horse, blocks input, and ends on a tap on the horse.
#include "enemies/EnemyScene.h"

#include "combat/HelpHand.h"
#include "combat/HelpHandHorse.h"
#include "economy/Data_LoaderController.h"
#include "enemies/Horse.h"
#include "platform/anim/Animator.h"
#include "platform/input/Camera.h"
#include "platform/core/Screen.h"
#include "platform/ui/ScreenRect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;
using namespace game;
using namespace enemy_test;
using testing_support::TestWorld;

namespace {

const char* kShootingTutorial = R"({"name": "HelpHandOverlay", "template": "@templates/ui/help_hand"})";
const char* kHorseTutorial = R"({"name": "HelpHandHorse", "template": "@templates/ui/help_hand_horse"})";
const char* kSelection = R"(
  {"name": "Selection", "components": [{"type": "SelectedEnemy", "selectedParticle": "Marker", "selectedParticleHp": "Ring"}]},
  {"name": "Marker", "active": false},
  {"name": "Ring", "active": false, "components": [{"type": "ParticleSystem", "playOnAwake": false}]})";

// The player's weapon swapped for a recorder that fires from its body.
RecordingWeapon& ArmPlayer(TestWorld& w) {
    auto* rec = w.Find("Hero")->AddComponent<RecordingWeapon>();
    rec->startFirePos = w.Find("Hero/Body");
    Player::Instance->weapon = rec;
    return *rec;
}

// The flat direction of a shot and of the way from its start to `aim`.
float FlatAngleBetween(const RecordingWeapon::Shot& shot, const Vector3& aim) {
    const Vector2 fired = glm::normalize(Vector2(shot.velocity.x, shot.velocity.z));
    const Vector2 wanted = glm::normalize(Vector2(aim.x - shot.start.x, aim.z - shot.start.z));
    return glm::degrees(std::acos(std::clamp(glm::dot(fired, wanted), -1.f, 1.f)));
}

// The player's own drag down and release, one frame each.
void DragAndRelease(TestWorld& w) {
    w.Press(0, 640, 150);
    w.Frames(1);
    w.Move(0, 640, 600);
    w.Frames(1);
    w.Release(0, 640, 600);
    w.Frames(1);
}

void Tap(TestWorld& w, const Vector3& world) {
    const Vector3 screen = Camera::main()->WorldToScreenPoint(world);
    w.Tap(3, screen.x, screen.y);
}

TEST(ShootingTutorial, TwoSlowAndFourFastShotsTowardTheWorldPointThenTheFlagAndTheOverlayGoes) {
    TestWorld w;
    ASSERT_EQ(w.Build(Scene(kShootingTutorial)), "");
    w.Frames(1);
    ASSERT_TRUE(HelpHand::Instance);
    RecordingWeapon& weapon = ArmPlayer(w);
    const Player& player = *Player::Instance;

    // The player's own drag is ignored while the hand is on screen.
    DragAndRelease(w);
    EXPECT_EQ(player.trackedFinger(), -1);
    EXPECT_TRUE(weapon.shots.empty());

    // Slow drags: the scripted point sinks 0.1 units a second on each axis.
    w.Seconds(1.5 - 3 * w.frameTime());
    EXPECT_NEAR(player.aimPitch(), -75 * std::sqrt(2.f) * 0.1f * 1.0f, 0.5f);
    // After a release the start point holds the pointer's pixels: the pitch sits at its limit.
    w.Seconds(1.3);
    ASSERT_EQ(weapon.shots.size(), 1u);
    EXPECT_FLOAT_EQ(player.aimPitch(), -35);

    w.Seconds(10.5);
    ASSERT_EQ(weapon.shots.size(), 6u);
    // Two slow demonstrations, one loop apart, then four fast ones.
    const auto gap = [&](int i) { return weapon.shots[i + 1].time - weapon.shots[i].time; };
    EXPECT_NEAR(gap(0), 3.2, 0.05);
    EXPECT_NEAR(gap(1), 0.75, 0.05) << "the fast phase starts its first drag at once";
    for (int i = 2; i < 5; ++i) EXPECT_NEAR(gap(i), 1.4, 0.05) << i;
    // Nothing selected: every shot flies toward (10, 0, 0), at full draw.
    for (const auto& shot : weapon.shots) {
        EXPECT_LT(FlatAngleBetween(shot, Vector3(10, 0, 0)), 1.f);
        EXPECT_GT(glm::length(shot.velocity), 14.f);
    }

    EXPECT_TRUE(Data_LoaderController::GetBool("Tutorial"));
    EXPECT_FALSE(HelpHand::Instance);
    EXPECT_EQ(w.Find("HelpHandOverlay"), nullptr) << "the whole overlay goes";
    // The player's own input is free again.
    Player::Instance->target = w.Find("Ground");
    DragAndRelease(w);
    EXPECT_EQ(weapon.shots.size(), 7u);
}

TEST(ShootingTutorial, DemonstratedShotsGoAtTheSelectedTarget) {
    TestWorld w;
    ASSERT_EQ(w.Build(Scene(std::string(kShootingTutorial) + "," +
                            FromTemplate("Goblin", "goblin", "[-4, 0, 12]", "\"isComplete\": true"))),
              "");
    w.Frames(1);
    RecordingWeapon& weapon = ArmPlayer(w);
    Player::Instance->Change(&EnemyAt(w, "Goblin"));
    w.Seconds(3);
    ASSERT_EQ(weapon.shots.size(), 1u);
    EXPECT_LT(FlatAngleBetween(weapon.shots[0], w.Find("Goblin/Spine/Chest/Body")->transform.position()), 1.f);
}

TEST(HorseTutorial, PointsOnceAtTheHorseBlocksInputAndEndsOnATapOnIt) {
    TestWorld w;
    ASSERT_EQ(w.Build(Scene(std::string(kHorseTutorial) + "," + kSelection + "," +
                            FromTemplate("Rider", "rider", "[3, 0, 15]"))),
              "");
    ASSERT_TRUE(HelpHandHorse::Instance);
    GameObject& hand = *HelpHandHorse::Instance->hand;
    EXPECT_FALSE(hand.activeInHierarchy()) << "hidden until a horse enters";
    // The horse hands over to the tutorial as it starts.
    w.Frames(1);
    GameObject& horse = *w.Find("Rider");
    EXPECT_TRUE(hand.activeInHierarchy());
    EXPECT_EQ(HelpHandHorse::Instance->horse.Get(), &horse);
    const Vector3 screen = Camera::main()->WorldToScreenPoint(horse.transform.position());
    const Vector2 placed = hand.GetComponent<ScreenRect>()->screenPosition();
    EXPECT_NEAR(placed.x, screen.x, 0.5f);
    EXPECT_NEAR(placed.y, screen.y, 0.5f);
    // Placed once: it does not follow the horse.
    horse.transform.SetPosition(Vector3(-3, 0, 15));
    w.Frames(2);
    EXPECT_NEAR(hand.GetComponent<ScreenRect>()->screenPosition().x, screen.x, 0.5f);
    horse.transform.SetPosition(Vector3(3, 0, 15));

    // The player's own press is ignored while the hand shows.
    w.Press(0, 100, 100);
    w.Frames(1);
    EXPECT_EQ(Player::Instance->trackedFinger(), -1);
    w.Release(0, 100, 100);
    w.Frames(1);

    Tap(w, horse.transform.position() + Vector3(0, 1, 0));
    EXPECT_TRUE(Data_LoaderController::GetBool("TutorialHorse"));
    EXPECT_FALSE(HelpHandHorse::Instance);
    EXPECT_EQ(w.Find("HelpHandHorse"), nullptr) << "the overlay and the component's object go";
    EXPECT_EQ(horse.GetComponent<Animator>()->GetInteger("State"), 1) << "the tutorial horse starts running";
    w.Press(0, 100, 100);
    w.Frames(1);
    EXPECT_EQ(Player::Instance->trackedFinger(), 0);
}

TEST(HorseTutorial, TheHintStaysOnAnUprightScreenWhenTheHorseIsNearItsEdge) {
    TestWorld w;
    Screen::SetSize(390, 844);
    ASSERT_EQ(w.Build(Scene(std::string(kHorseTutorial) + "," + kSelection + "," +
                            FromTemplate("Rider", "rider", "[10.5, 0, 15]"))),
              "");
    w.Frames(1);
    ASSERT_TRUE(HelpHandHorse::Instance);
    GameObject& hand = *HelpHandHorse::Instance->hand;
    const Vector3 horse = Camera::main()->WorldToScreenPoint(w.Find("Rider")->transform.position());
    EXPECT_NEAR(hand.GetComponent<ScreenRect>()->screenPosition().x, horse.x, 0.5f) << "the hand stays on the horse";
    const Rect plate = hand.transform.Find("Hint")->gameObject().GetComponent<ScreenRect>()->screenRect();
    ASSERT_GT(horse.x + plate.width / 2, 390) << "the horse must stand where a centred plate would cross the edge";
    ASSERT_LT(horse.x, 390);
    EXPECT_GE(plate.xMin(), 0);
    EXPECT_LE(plate.xMax(), 390.5f);
}

TEST(HorseTutorial, ATapInsideTheRingCountsForItsHorseThoughItMissesItsCollider) {
    TestWorld w;
    ASSERT_EQ(w.Build(Scene(std::string(kHorseTutorial) + "," + kSelection + "," +
                            FromTemplate("Rider", "rider", "[3, 0, 15]"))),
              "");
    w.Frames(1);
    ASSERT_TRUE(HelpHandHorse::Instance);
    const Vector2 at = HelpHandHorse::Instance->hand->GetComponent<ScreenRect>()->screenPosition();
    const auto tapAt = [&](float dx) {
        w.Press(3, at.x + dx, at.y + 10);
        w.Frames(1);
        w.Release(3, at.x + dx, at.y + 10);
        w.Frames(1);
    };
    // The horse is some 16 px wide here; the ring reaches 60 px to either side.
    tapAt(80);
    EXPECT_TRUE(HelpHandHorse::Instance) << "outside the ring";
    tapAt(45);
    EXPECT_FALSE(HelpHandHorse::Instance);
    EXPECT_TRUE(Data_LoaderController::GetBool("TutorialHorse"));
    EXPECT_EQ(w.Find("Rider")->GetComponent<Animator>()->GetInteger("State"), 1);
}

TEST(HorseTutorial, AHorseThatDiesBeforeItsTapEndsItTooAndTheFlagIsSaved) {
    TestWorld w;
    ASSERT_EQ(w.Build(Scene(std::string(kHorseTutorial) + "," + FromTemplate("Rider", "rider", "[3, 0, 15]"))), "");
    w.Frames(1);
    // The horse handed over to the tutorial as it started: it stands, the hand shows.
    GameObject& horse = *w.Find("Rider");
    ASSERT_TRUE(HelpHandHorse::Instance);
    EXPECT_TRUE(HelpHandHorse::Instance->hand->activeInHierarchy());
    EXPECT_EQ(horse.GetComponent<Animator>()->GetInteger("State"), 0);
    horse.GetComponent<Horse>()->Damage(1000);
    w.Frames(1);
    EXPECT_TRUE(Data_LoaderController::GetBool("TutorialHorse"));
    EXPECT_FALSE(HelpHandHorse::Instance);
    EXPECT_EQ(w.Find("HelpHandHorse"), nullptr);
    EXPECT_EQ(horse.GetComponent<Animator>()->GetInteger("State"), 10) << "a dead horse does not run";
}

// A spawner with one stage of one archer, the player, and the shooting tutorial.
std::string WavesScene() {
    return std::string(R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 2, -6], "components": [{"type": "Camera"}]},
      {"name": "Hero", "components": [{"type": "Player", "isPlayer": true}]},
      {"name": "A0", "position": [0, 0, 12]},
      {"name": "SpawnManager", "components": [{"type": "SpawnManager", "SpawnPoints": ["A0"],
        "Levels": [{"nameLevel": "Level - 2", "EnemyLevels": [
          {"prefabEnemy": "@templates/enemies/goblin", "isArcher": true}]}]}]},)") +
           kShootingTutorial + "]}";
}

TEST(ShootingTutorial, TheWavesStartAfterTheLastDemonstrationOrAtOnceWithTheFlagSaved) {
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "flag saved" : "fresh");
        TestWorld w;
        if (saved) Data_LoaderController::SetBool("Tutorial", true);
        ASSERT_EQ(w.Build(WavesScene()), "");
        // A pass waits 1.5 s before its stage.
        w.Seconds(1.7);
        EXPECT_EQ(platform::FindObjectsOfType<Enemy>().size(), saved ? 1u : 0u);
        if (saved) continue;
        // The sixth shot, at 10.55 s, starts the first pass.
        w.Seconds(10.55 - 1.7 + 1.4);
        EXPECT_TRUE(platform::FindObjectsOfType<Enemy>().empty());
        w.Seconds(0.3);
        EXPECT_EQ(platform::FindObjectsOfType<Enemy>().size(), 1u);
        EXPECT_TRUE(Data_LoaderController::GetBool("Tutorial"));
    }
}

TEST(Tutorials, WithTheirFlagsSavedBothOverlaysGoAsTheLevelLoads) {
    TestWorld w;
    Data_LoaderController::SetBool("Tutorial", true);
    Data_LoaderController::SetBool("TutorialHorse", true);
    ASSERT_EQ(w.Build(Scene(std::string(kShootingTutorial) + "," + kHorseTutorial + "," +
                            FromTemplate("Rider", "rider", "[3, 0, 15]"))),
              "");
    w.Frames(1);
    EXPECT_EQ(w.Find("Rider")->GetComponent<Animator>()->GetInteger("State"), 1) << "horses run at once";
    EXPECT_FALSE(HelpHand::Instance);
    EXPECT_FALSE(HelpHandHorse::Instance);
    EXPECT_EQ(w.Find("HelpHandOverlay"), nullptr);
    EXPECT_EQ(w.Find("HelpHandHorse"), nullptr) << "the horse tutorial's own object goes too";
    RecordingWeapon& weapon = ArmPlayer(w);
    w.Seconds(3);
    EXPECT_TRUE(weapon.shots.empty()) << "no demonstration";
}

}  // namespace
