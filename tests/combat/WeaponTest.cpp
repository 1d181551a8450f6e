// Weapons: projectiles per matching entry, damage and shooter, the flight
// sound, the saved counters, the bow's start, string and hand arrow.
#include "combat/ArrowHand.h"
#include "combat/Bow.h"
#include "combat/Character.h"
#include "combat/Projectile.h"
#include "economy/Data_LoaderController.h"
#include "platform/audio/Audio.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/LineRenderer.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

using namespace platform;
using namespace game;
using testing_support::TestWorld;

namespace {

// Wraps the given objects into a scene that already has what a shot needs: a flight sound to
// count, a shooter, and an object to look along. The text after Look ends in a comma, so `objects`
// must hold at least one JSON object and no trailing comma.
std::string Scene(const std::string& objects) {
    return R"({"objects": [
      {"name": "Sounds", "components": [{"type": "SoundController", "ArrowFly": "@sounds/whoosh.wav"}]},
      {"name": "Shooter", "components": [{"type": "Character"}]},
      {"name": "Look", "position": [3, 0, 4]},)" + objects + "]}";
}

// Follows the world's object order, which lets a test compare damages entry by entry. An object
// still listed but no longer alive is skipped. The pointers own nothing and must not outlive the
// world.
std::vector<Projectile*> Projectiles(TestWorld& w) {
    std::vector<Projectile*> out;
    for (auto& o : w.world().objects())
        if (auto* p = o->GetComponent<Projectile>(); p && o->Alive()) out.push_back(p);
    return out;
}

struct ShotCase {
    const char* name;
    const char* weaponType;
    const char* currentId;
    // The weapon's own damage of 5 is added to the entry's: the two A entries give 10 + 5 = 15 and
    // 30 + 5 = 35, B gives 20 + 5 = 25.
    std::vector<float> damages;  // of the projectiles created, in entry order
    int flightSounds;
};
// GoogleTest picks this up by the argument's type and prints the case name instead of the struct's
// raw bytes.
std::ostream& operator<<(std::ostream& os, const ShotCase& c) { return os << c.name; }

class Shot : public ::testing::TestWithParam<ShotCase> {};

// The entries run A, B, A, so one id matches twice, one once, and C not at all. The component is a
// plain Weapon in every case, even where weaponType says "Bow"; the Bow component would replace
// the current id as it starts.
TEST_P(Shot, CreatesOneProjectilePerMatchingEntry) {
    const ShotCase& c = GetParam();
    TestWorld w;
    ASSERT_EQ(w.Build(Scene(std::string(R"({"name": "Weapon", "components": [{"type": "Weapon", "weaponType": ")") +
                            c.weaponType + R"(", "currentProjectileId": ")" + c.currentId + R"(",
        "parametrWeapon": {"damage": 5},
        "Projectiles": [{"nameId": "A", "damage": 10, "prefabProjectile": "@templates/arrow"},
                        {"nameId": "B", "damage": 20, "prefabProjectile": "@templates/arrow"},
                        {"nameId": "A", "damage": 30, "prefabProjectile": "@templates/arrow"}]}]})")),
              "");
    w.Frames(1);
    auto* weapon = w.Find("Weapon")->GetComponent<Weapon>();
    auto* shooter = w.Find("Shooter")->GetComponent<Character>();
    // A weapon that is not a bow keeps the kind its data names.
    EXPECT_EQ(weapon->currentProjectileId, c.currentId);

    // No frame runs between the shot and the checks, so velocity and position are still the ones
    // passed in here.
    weapon->Shoot({0, 2, 15}, {0, 1, 0}, w.Find("Look"), shooter);

    std::vector<float> damages;
    for (Projectile* p : Projectiles(w)) {
        damages.push_back(p->damage);
        EXPECT_EQ(p->parentCharacter.Get(), shooter);
        // Mass 1: the impulse becomes the velocity.
        EXPECT_EQ(p->gameObject().GetComponent<Rigidbody>()->velocity(), Vector3(0, 2, 15));
        EXPECT_EQ(p->transform().position(), Vector3(0, 1, 0));
        // Turned along the look object's position read as a direction from the origin.
        EXPECT_LT(glm::distance(p->transform().forward(), Vector3(0.6f, 0, 0.8f)), 1e-5f);
    }
    // Compares number, values and order at once. It also covers the case where nothing matches:
    // the loop above then runs zero times and checks nothing itself.
    EXPECT_EQ(damages, c.damages);
    // The sound belongs to the shot, not to the projectile: two arrows still give one play, and a
    // bow with no match gives one too.
    EXPECT_EQ(static_cast<int>(Audio::Recording()->Plays("whoosh").size()), c.flightSounds);
}

// The last argument turns each case name into part of the test's name, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Weapon, Shot, ::testing::Values(
    ShotCase{"two_entries_sharing_the_id_fire_two", "Bow", "A", {15, 35}, 1},
    ShotCase{"a_bow_sounds_even_when_nothing_matches", "Bow", "C", {}, 1},
    ShotCase{"a_spear_makes_no_flight_sound", "Spear", "B", {25}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Weapon, ReloadIsNotSupported) {
    TestWorld w;
    ASSERT_EQ(w.Build(Scene(R"({"name": "Weapon", "components": [{"type": "Weapon"}]})")), "");
    EXPECT_THROW(w.Find("Weapon")->GetComponent<Weapon>()->Reload(), std::logic_error);
}

// ---------------------------------------------------------------- bow start and counters

const char* kBow = R"({"name": "Bow", "position": [9, 9, 9], "components": [{"type": "Bow", "isPlayer": true,
    "spanwPos": [0.1, 0.2, 0.3], "spawnRot": [0, 90, 0], "currentProjectileId": "none",
    "Projectiles": [{"nameId": "Fire", "count": 50, "accuracyForTrajectory": 0.5, "prefabProjectile": "@templates/arrow"},
                    {"nameId": "Arrow", "count": 99, "accuracyForTrajectory": 0.8,
                     "prefabProjectile": "@templates/arrow"}]}]})";

// The data is set up to differ from every expected result: the id "none" must become the last
// entry's, count 99 must become the saved 7, count 50 must become 0, and position (9, 9, 9) must
// give way to spanwPos.
TEST(Bow, StartLoadsTheCountersTakesTheLastKindAndPlacesThePlayersBow) {
    TestWorld w;
    ASSERT_EQ(w.Build(Scene(kBow)), "");
    // The key is the entry's nameId followed by "Count". It has to be stored before the first
    // frame, since that is when the bow starts and reads it.
    Data_LoaderController::SetInt("ArrowCount", 7);
    w.Frames(1);
    auto* bow = w.Find("Bow")->GetComponent<Bow>();
    EXPECT_EQ(bow->currentProjectileId, "Arrow");
    EXPECT_FLOAT_EQ(bow->accuracyForTrajectory, 0.8f);
    EXPECT_EQ(bow->Projectiles[0].count, 0) << "a missing key reads as 0";
    EXPECT_EQ(bow->Projectiles[1].count, 7);
    EXPECT_EQ(bow->transform().localPosition(), Vector3(0.1f, 0.2f, 0.3f));
    EXPECT_NEAR(bow->transform().localEulerAngles().y, 90, 1e-3f);
}

struct CounterCase {
    const char* name;
    std::optional<int> saved;  // "ArrowCount" before the bow starts
    bool playerShot;           // the player's five-argument shot, else an enemy's
    std::optional<int> after;  // "ArrowCount" after the shot; none: still absent
};
std::ostream& operator<<(std::ostream& os, const CounterCase& c) { return os << c.name; }

class Counter : public ::testing::TestWithParam<CounterCase> {};

// Three shots rather than one show that nothing is deducted: a saved 7 is still 7 afterwards. With
// no key saved, the start reads 0 and the player's shot writes that 0 back.
TEST_P(Counter, IsWrittenBackUnchangedByThePlayersShotsOnly) {
    const CounterCase& c = GetParam();
    TestWorld w;
    ASSERT_EQ(w.Build(Scene(kBow)), "");
    if (c.saved) Data_LoaderController::SetInt("ArrowCount", *c.saved);
    w.Frames(1);
    auto* bow = w.Find("Bow")->GetComponent<Bow>();
    auto* shooter = w.Find("Shooter")->GetComponent<Character>();
    for (int shot = 0; shot < 3; ++shot) {
        if (c.playerShot) bow->Shoot({0, 0, 10}, {0, 1, 0}, w.Find("Look"), shooter, true);
        else bow->Shoot({0, 0, 10}, {0, 1, 0}, w.Find("Look"), shooter);
    }
    // Proves the shots really fired, so an untouched counter cannot come from a bow that did
    // nothing.
    EXPECT_EQ(Projectiles(w).size(), 3u);
    // Presence is checked apart from the value because a missing key also reads as 0.
    EXPECT_EQ(Data_LoaderController::HasKey("ArrowCount"), c.after.has_value());
    if (c.after) {
        EXPECT_EQ(Data_LoaderController::GetInt("ArrowCount"), *c.after);
    }
    EXPECT_FALSE(Data_LoaderController::HasKey("FireCount")) << "only the current kind's counter";
}

INSTANTIATE_TEST_SUITE_P(Bow, Counter, ::testing::Values(
    CounterCase{"saved_value_stays", 7, true, 7},
    CounterCase{"missing_key_is_stored_as_zero", std::nullopt, true, 0},
    CounterCase{"enemy_shots_store_nothing", std::nullopt, false, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- string and hand arrow

const char* kStrungBow = R"(
  {"name": "Hand", "position": [0, 0, -0.5], "children": [{"name": "HandArrow", "components": [{"type": "ArrowHand"}]}]},
  {"name": "Bow", "components": [{"type": "Bow", "lineRenderer": "Bow/String", "a": "Bow/A", "b": "Bow/B",
      "RightArm": "Hand", "currentProjectileId": "Arrow",
      "Projectiles": [{"nameId": "Arrow", "prefabProjectile": "@templates/arrow"}]}],
   "children": [{"name": "A", "position": [0, 0.5, 0]}, {"name": "B", "position": [0, -0.5, 0]},
                {"name": "String", "components": [{"type": "LineRenderer"}]}]})";

struct StringCase {
    const char* name;
    std::vector<std::string> steps;  // "Aim", "PlayerShot", "EnemyShot", "DisableAttack", "DeadCharacter"
    // When false, the middle point lies on the lower end B, so the line keeps three points but
    // looks straight.
    bool pulled;                     // the middle point is at the hand
    bool handArrowShown;
};
std::ostream& operator<<(std::ostream& os, const StringCase& c) { return os << c.name; }

class BowString : public ::testing::TestWithParam<StringCase> {};

TEST_P(BowString, FollowsTheDrawAndTheHoldersLife) {
    const StringCase& c = GetParam();
    TestWorld w;
    ASSERT_EQ(w.Build(Scene(kStrungBow)), "");
    w.Frames(1);
    auto* bow = w.Find("Bow")->GetComponent<Bow>();
    ASSERT_EQ(bow->handArrow(), w.Find("Hand/HandArrow"));
    auto* shooter = w.Find("Shooter")->GetComponent<Character>();
    // "Hide" switches the hand arrow off first, so that a shown arrow at the end can be put down
    // to Aim. A name that matches no branch does nothing, so a new step needs its own branch.
    for (const std::string& s : c.steps) {
        if (s == "Aim") bow->Aim();
        else if (s == "PlayerShot") bow->Shoot({0, 0, 10}, {0, 0, 1}, w.Find("Look"), shooter, true);
        else if (s == "EnemyShot") bow->Shoot({0, 0, 10}, {0, 0, 1}, w.Find("Look"), shooter);
        else if (s == "DisableAttack") bow->DisableAttack();
        else if (s == "DeadCharacter") bow->DeadCharacter();
        else if (s == "Hide") bow->handArrow()->SetActive(false);
    }
    // The steps change the bow's state; the frame lets it lay the string from that state.
    w.Frames(1);
    const auto* line = w.Find("Bow/String")->GetComponent<LineRenderer>();
    ASSERT_EQ(line->positionCount(), 3);
    EXPECT_EQ(line->GetPosition(0), Vector3(0, 0.5f, 0));
    EXPECT_EQ(line->GetPosition(1), c.pulled ? Vector3(0, 0, -0.5f) : Vector3(0, -0.5f, 0));
    EXPECT_EQ(line->GetPosition(2), Vector3(0, -0.5f, 0));
    EXPECT_EQ(bow->handArrow()->activeSelf(), c.handArrowShown);
}

// Order matters in the steps: DeadCharacter comes before Aim to show that a later draw no longer
// bends the string. EnemyShot follows Aim, so the string is still at the hand, while PlayerShot in
// the same place lets it go.
INSTANTIATE_TEST_SUITE_P(Bow, BowString, ::testing::Values(
    StringCase{"released_is_straight", {}, false, true},
    StringCase{"drawn_bends_to_the_hand", {"Hide", "Aim"}, true, true},
    StringCase{"players_shot_releases_and_hides_the_arrow", {"Aim", "PlayerShot"}, false, false},
    StringCase{"enemy_shot_leaves_the_draw_and_the_arrow", {"Hide", "Aim", "EnemyShot"}, true, true},
    StringCase{"disable_attack_keeps_the_hand_arrow", {"Aim", "DisableAttack"}, false, true},
    StringCase{"dead_holder_stays_straight_even_drawn", {"DeadCharacter", "Aim"}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The string is laid again only when something it runs through moved: after
// frames at rest it must still follow each end, and a line changed elsewhere.
TEST(BowString, ALaidStringFollowsItsEndsAfterFramesAtRest) {
    TestWorld w;
    ASSERT_EQ(w.Build(Scene(kStrungBow)), "");
    auto* bow = w.Find("Bow")->GetComponent<Bow>();
    bow->Aim();
    w.Frames(3);
    auto* line = w.Find("Bow/String")->GetComponent<LineRenderer>();
    ASSERT_EQ(line->GetPosition(1), Vector3(0, 0, -0.5f));
    // Moves the hand alone, so just the middle point has to change.
    w.Find("Hand")->transform.SetLocalPosition({0, 0, -0.75f});
    w.Frames(1);
    EXPECT_EQ(line->GetPosition(1), Vector3(0, 0, -0.75f));
    // A and B are children of the bow and shift with it: A goes from (0, 0.5, 0) to (1, 0.5, 0).
    // The hand is a separate object and stays put.
    w.Find("Bow")->transform.SetLocalPosition({1, 0, 0});
    w.Frames(1);
    EXPECT_EQ(line->GetPosition(0), Vector3(1, 0.5f, 0));
    EXPECT_EQ(line->GetPosition(2), Vector3(1, -0.5f, 0));
    // Nothing the string runs through moves here, so the bow has to notice that the line itself no
    // longer holds what it laid.
    line->SetPosition(0, {7, 7, 7});
    w.Frames(1);
    EXPECT_EQ(line->GetPosition(0), Vector3(1, 0.5f, 0));
    // With the points gone altogether, the bow must restore the count as well as the positions.
    line->SetPositionCount(0);
    w.Frames(1);
    EXPECT_EQ(line->positionCount(), 3);
    EXPECT_EQ(line->GetPosition(2), Vector3(1, -0.5f, 0));
}

}  // namespace
