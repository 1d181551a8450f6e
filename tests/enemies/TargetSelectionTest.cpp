// Target selection: the automatic choice over enemies in the engine's order,
// the entrance rule, horses after fighters, the horse's priority, the ring's
// two scales, and taps that select only through an enemy's or horse's own
// collider.
#include "enemies/EnemyScene.h"

#include "enemies/Horse.h"
#include "enemies/SelectedEnemy.h"
#include "platform/audio/Audio.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/input/Camera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/ParticleSystem.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace game;
using namespace enemy_test;
using testing_support::TestWorld;

namespace {

// The tests put enemies and horses into a scene with a selector, let frames run the automatic
// choice or send a tap through the camera, and then compare three places that hold the result: the
// selector's character and horse, the isSelectedEnemy flag on each enemy, and the player's target.
// They can differ for a frame or longer, so the moment of each check matters. The crate in this
// fragment is there to be tapped as a collider that belongs to neither an enemy nor a horse.
const char* kSelection = R"(
  {"name": "Selection", "components": [{"type": "SelectedEnemy", "selectedParticle": "Marker", "selectedParticleHp": "Ring"}]},
  {"name": "Marker", "active": false},
  {"name": "Ring", "active": false, "components": [{"type": "ParticleSystem", "playOnAwake": false}]},
  {"name": "Crate", "position": [-6, 1, 12], "components": [{"type": "BoxCollider", "size": [1, 2, 1]}]}
)";

// A comma always goes in front of `extra`, so pass one or more objects without a leading comma.
std::string WithSelection(const std::string& extra) { return Scene(std::string(kSelection) + "," + extra); }

// A goblin whose entrance is over already.
std::string ReadyGoblin(const std::string& name, const std::string& position, const std::string& more = "") {
    // `more` is appended straight after a value, so it has to bring its own leading comma, as in
    // ", \"isDead\": true".
    return FromTemplate(name, "goblin", position, "\"isComplete\": true" + more);
}

// Taps the screen point in front of `world`.
void Tap(TestWorld& w, const Vector3& world) {
    // The point is projected once, at the time of the call, so take the position of a moving
    // target just before tapping.
    const Vector3 screen = Camera::main()->WorldToScreenPoint(world);
    w.Press(3, screen.x, screen.y);
    // Exactly one frame runs with the press held and none after the release, so checks right after
    // Tap see the state of the tap frame itself. Another frame here would hide the effects that
    // last only that long.
    w.Frames(1);
    w.Release(3, screen.x, screen.y);
}

int Blips() { return static_cast<int>(Audio::Recording()->Plays("blip").size()); }

TEST(TargetSelection, EveryEligibleEnemyIsSelectedInTurnAndTheLastStays) {
    TestWorld w;
    ASSERT_EQ(w.Build(WithSelection(ReadyGoblin("A", "[-3, 0, 12]") + "," + ReadyGoblin("B", "[0, 0, 14]") + "," +
                                    ReadyGoblin("C", "[3, 0, 12]") + "," +
                                    ReadyGoblin("Dead", "[5, 0, 12]", ", \"isDead\": true"))),
              "");
    w.Frames(1);
    // The pass flags each eligible enemy on its way and does not clear the earlier flags, so all
    // three stay set although the character and the player's target belong to C alone.
    for (const char* name : {"A", "B", "C"}) EXPECT_TRUE(EnemyAt(w, name).isSelectedEnemy) << name;
    EXPECT_FALSE(EnemyAt(w, "Dead").isSelectedEnemy);
    Enemy& c = EnemyAt(w, "C");
    EXPECT_EQ(SelectedEnemy::Instance->character.Get(), &c);
    // The player aims at a body part deep in the enemy's hierarchy, not at its root object.
    EXPECT_EQ(Player::Instance->target.Get(), w.Find("C/Spine/Chest/Body"));
    // Both effects shown above its feet, the ring at its health.
    const Vector3 above = c.transform().position() + Vector3(0, 0.2f, 0);
    EXPECT_TRUE(w.Find("Marker")->activeSelf());
    EXPECT_TRUE(w.Find("Ring")->activeSelf());
    EXPECT_EQ(w.Find("Marker")->transform.position(), above);
    EXPECT_FLOAT_EQ(SelectedEnemy::Instance->selectedParticleHp->startLifetime, 1);

    // At its death the next pass takes the last one left in the engine's order.
    c.Damage(1000, nullptr, nullptr);
    // The death itself empties the selection, before any frame has run; the replacement comes only
    // with the next pass.
    EXPECT_FALSE(SelectedEnemy::Instance->character);
    w.Frames(1);
    EXPECT_EQ(SelectedEnemy::Instance->character.Get(), &EnemyAt(w, "B"));
}

TEST(TargetSelection, AnEnemyStillInItsEntranceWaitsButAVikingIsTakenAtOnce) {
    TestWorld w;
    // The goblin lacks isComplete and so starts in its entrance. The viking stands much farther
    // off, at z 25 against 12, and is still the one taken.
    ASSERT_EQ(w.Build(WithSelection(FromTemplate("Goblin", "goblin", "[-2, 0, 12]") + "," +
                                    FromTemplate("Viking", "viking", "[2, 0, 25]"))),
              "");
    w.Frames(1);
    EXPECT_EQ(SelectedEnemy::Instance->character.Get(), &EnemyAt(w, "Viking"));
    EXPECT_FALSE(EnemyAt(w, "Goblin").isSelectedEnemy);
    EnemyAt(w, "Viking").Damage(1000, nullptr, nullptr);
    w.Seconds(0.5);
    EXPECT_FALSE(SelectedEnemy::Instance->character);  // the goblin still shakes
    // This makes about 1.1 seconds in all, so the goblin's entrance ends somewhere between the two
    // checks and the pass picks it up without a tap.
    w.Seconds(0.6);
    EXPECT_EQ(SelectedEnemy::Instance->character.Get(), &EnemyAt(w, "Goblin"));
}

TEST(TargetSelection, WithNoFighterTheHorseIsChosenAndFollowedOverFifty) {
    TestWorld w;
    // A rider never ends an entrance: its horse is chosen instead.
    ASSERT_EQ(w.Build(WithSelection(FromTemplate("Rider", "rider", "[2, 0, 15]"))), "");
    w.Frames(1);
    EXPECT_FALSE(SelectedEnemy::Instance->character);
    // The Horse component sits on the rider's root object, which is why the player's target is
    // that object and not a part of it.
    Horse* horse = w.Find("Rider")->GetComponent<Horse>();
    EXPECT_EQ(SelectedEnemy::Instance->horse.Get(), horse);
    EXPECT_EQ(Player::Instance->target.Get(), w.Find("Rider"));
    // Health is written directly, without a Damage call, so the ring can only change through the
    // per-frame update: 40 / 50 = 0.8, and 0.8 * 360 = 288.
    horse->Health = 40;
    w.Frames(1);
    ParticleSystem& ring = *SelectedEnemy::Instance->selectedParticleHp;
    EXPECT_FLOAT_EQ(ring.startLifetime, 0.8f);
    EXPECT_FLOAT_EQ(ring.shape.arc, 288);
}

TEST(TargetSelection, ATappedHorseKeepsPriorityOverALaterTappedEnemy) {
    TestWorld w;
    ASSERT_EQ(w.Build(WithSelection(ReadyGoblin("Goblin", "[-2.5, 0, 12]") + "," +
                                    FromTemplate("Rider", "rider", "[3, 0, 15]"))),
              "");
    w.Frames(1);
    Enemy& goblin = EnemyAt(w, "Goblin");
    ASSERT_EQ(SelectedEnemy::Instance->character.Get(), &goblin);
    GameObject& horseObject = *w.Find("Rider");
    Horse* horse = horseObject.GetComponent<Horse>();
    ParticleSystem& ring = *SelectedEnemy::Instance->selectedParticleHp;

    // The tap frame shows the horse's health over 100, the frames after over 50.
    Tap(w, horseObject.transform.position() + Vector3(0, 0.7f, 0));
    EXPECT_EQ(SelectedEnemy::Instance->horse.Get(), horse);
    EXPECT_FLOAT_EQ(ring.startLifetime, horse->Health / 100);
    EXPECT_EQ(Player::Instance->target.Get(), &horseObject);
    // Selecting a horse by tap is silent; the blip comes with an enemy.
    EXPECT_EQ(Blips(), 0);
    w.Frames(1);
    EXPECT_FLOAT_EQ(ring.startLifetime, horse->Health / 50);

    // Tapping the goblin selects it, with the sound, but the player turns back to the horse.
    const Vector3 goblinCentre = goblin.transform().position() + Vector3(0, 0.85f, 0);
    Tap(w, goblinCentre);
    EXPECT_EQ(Blips(), 1);
    EXPECT_EQ(SelectedEnemy::Instance->character.Get(), &goblin);
    EXPECT_EQ(Player::Instance->target.Get(), w.Find("Goblin/Spine/Chest/Body"));
    // Character and horse may both be set at once. The goblin is the player's target for the tap
    // frame only, as the next frame gives the horse precedence again.
    w.Frames(1);
    EXPECT_EQ(Player::Instance->target.Get(), &horseObject);
}

TEST(TargetSelection, ATapOnAnotherEnemyMovesTheFlagEvenToOneInItsEntrance) {
    TestWorld w;
    ASSERT_EQ(w.Build(WithSelection(ReadyGoblin("A", "[-2, 0, 12]") + "," +
                                    FromTemplate("B", "goblin", "[2.5, 0, 12]"))),
              "");
    w.Frames(1);
    ASSERT_EQ(SelectedEnemy::Instance->character.Get(), &EnemyAt(w, "A"));
    // The automatic pass would leave B waiting, but a tap ignores the entrance.
    Tap(w, EnemyAt(w, "B").transform().position() + Vector3(0, 0.85f, 0));
    EXPECT_EQ(SelectedEnemy::Instance->character.Get(), &EnemyAt(w, "B"));
    EXPECT_TRUE(EnemyAt(w, "B").isSelectedEnemy);
    // Unlike the automatic pass, a tap clears the flag of the enemy selected before.
    EXPECT_FALSE(EnemyAt(w, "A").isSelectedEnemy);
    EXPECT_EQ(Blips(), 1);
}

TEST(TargetSelection, TapsOnNothingOnTheGroundOnOtherCollidersOrOnHitZonesChangeNothing) {
    struct Case {
        const char* name;
        Vector3 point;
        bool dropTapCollider;  // B loses its own collider, leaving its hit zones
        const char* struck;    // what the tap's ray meets first; empty: nothing
    };
    const Case cases[] = {
        {"sky", {0, 40, 60}, false, ""},
        {"ground", {0, 0, 5}, false, "Ground"},
        {"collider without Enemy or Horse", {-6, 1, 12}, false, "Crate"},
        {"hit zone", {2.5f, 1.15f, 12}, true, "B/Spine/Chest/Body"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        // B is left in its entrance so that the automatic pass cannot take it during these few
        // frames; any move away from A would come from the tap.
        ASSERT_EQ(w.Build(WithSelection(ReadyGoblin("A", "[-2, 0, 12]") + "," + FromTemplate("B", "goblin", "[2.5, 0, 12]"))),
                  "");
        // Removed before the frames run, so B's own collider is gone by the time of the tap and
        // the ray can reach the hit zone behind it.
        if (c.dropTapCollider) Destroy(w.Find("B")->GetComponent<Collider>());
        w.Frames(2);
        ASSERT_EQ(SelectedEnemy::Instance->character.Get(), &EnemyAt(w, "A"));
        const Ray ray = Camera::main()->ScreenPointToRay(Camera::main()->WorldToScreenPoint(c.point));
        RaycastHit hit;
        const bool struck = Physics::Raycast(ray.origin, ray.direction, Physics::Infinity, hit);
        // The same ray is cast beforehand to prove that the point meets what the case claims.
        // Without this, a shifted scene could let a case pass by hitting something else.
        ASSERT_EQ(struck ? hit.gameObject->Path() : std::string(), c.struck);
        Tap(w, c.point);
        // One more frame, so that a change arriving after the tap frame would be caught too.
        w.Frames(1);
        EXPECT_EQ(SelectedEnemy::Instance->character.Get(), &EnemyAt(w, "A"));
        EXPECT_TRUE(EnemyAt(w, "A").isSelectedEnemy);
        EXPECT_FALSE(EnemyAt(w, "B").isSelectedEnemy);
        EXPECT_FALSE(SelectedEnemy::Instance->horse);
        EXPECT_EQ(Blips(), 0);
    }
}

}  // namespace
