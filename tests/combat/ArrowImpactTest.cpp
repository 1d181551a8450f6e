// The arrow in flight and at its first meaningful contact: what it sticks to,
// whom it hurts, who laughs, and what it ignores.
#include "combat/Arrow.h"
#include "combat/Character.h"
#include "enemies/Horse.h"
#include "platform/audio/Audio.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/data/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace game;
using testing_support::TestWorld;

namespace {

// A shooter that notes when it laughs and how much health its victim had then.
class LaughingShooter : public Character {
public:
    int laughs = 0;
    // Stays -1 until a laugh with a victim set, so it cannot be mistaken for a real reading of 100
    // or 80.
    float victimHealthAtLaugh = -1;
    // Set by the test once the scene is built. It is null when the target has no Character, and
    // the laugh is then only counted.
    Ref<Character> victim;
    // Reads the victim's health at the very moment of the call. With 20 damage, 100 means the
    // laugh came first and 80 that the damage did.
    void Hahaha() override {
        ++laughs;
        if (victim) victimHealthAtLaugh = victim->Health;
    }
};
// Makes the class known under the name Scene writes as the shooter's component type, with
// Character as its base.
ARCHERY_KIND(LaughingShooter) { kind.Base<Character>(); }

// The struck object: a 1 × 1 × 0.2 box 3 units ahead, its front face at z = 2.9.
struct ImpactCase {
    // Also becomes the name of the generated test, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    const char* tag;
    // Names the object whose character the struck part belongs to; "Shooter" makes the arrow meet
    // a part of the one who shot it.
    const char* detectFor;  // the DetectCollision's character ("" for none)
    bool horse;             // the struck object's root carries a Horse
    // expected
    bool stuck;
    bool attached;          // child of the struck part
    // Compared only when the target carries a Character, so the 0 in the horse row is a filler.
    float victimHealth;
    // Compared only when the target carries a Horse; the other rows leave it at 0.
    float horseHealth;
    int laughs;
    int hitSounds;
    int bloods;
};
// Lets GoogleTest print a failing row by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const ImpactCase& c) { return os << c.name; }

// Builds the range as text. The target's root holds the Character or Horse, while its child "Part"
// holds the tag and the box, so a hit has to find its way from the part to the one who is hurt.
std::string Scene(const ImpactCase& c) {
    // Begins with a comma because it follows the part's last component. An empty detectFor adds
    // nothing, so the part then has no DetectCollision.
    const std::string detect =
        *c.detectFor ? std::string(R"(, {"type": "DetectCollision", "character": ")") + c.detectFor + "\"}" : "";
    // The part's body is kinematic, so the arrow cannot push it and its front face stays at z =
    // 2.9 for the position checks.
    return std::string(R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -5], "components": [{"type": "Camera"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}]},
      {"name": "Services", "components": [
        {"type": "SoundController", "ArrowHit": "@sounds/thud.wav"},
        {"type": "BloodController", "bloods": [{"partTypes": "Head", "prefabBloods": ["@templates/effects/blood_head"]}],
         "FloatText": "@templates/ui/float_text", "CanvasForFloatText": "Canvas"}]},
      {"name": "Shooter", "position": [0, 0, -3], "components": [{"type": "LaughingShooter"}]},
      {"name": "Target", "components": [)") + (c.horse ? R"({"type": "Horse", "Health": 100})" : R"({"type": "Character"})") +
           R"(], "children": [{"name": "Part", "tag": ")" + c.tag + R"(", "position": [0, 0, 3],
          "components": [{"type": "BoxCollider", "size": [1, 1, 0.2]}, {"type": "Rigidbody", "isKinematic": true})" +
           detect + "]}]}]}";
}

// Fires from the origin along +z at 15 units a second. The tip is 0.7 ahead of the arrow's
// position, so it has 2.9 - 0.7 = 2.2 units to go and arrives after about 0.15 seconds. The world
// must already hold a "Shooter" with a Character.
GameObject* Shoot(TestWorld& w, float damage) {
    Template arrowTemplate;
    std::string error;
    // An EXPECT, because ASSERT returns without a value and cannot be used in a function that
    // returns one.
    EXPECT_TRUE(data::LoadTemplate("@templates/arrow", arrowTemplate, error)) << error;
    GameObject* arrow = Instantiate(arrowTemplate, {0, 0, 0}, Quaternion(1, 0, 0, 0));
    auto* body = arrow->GetComponent<Rigidbody>();
    // Without gravity the flight is straight, and the arrow meets the middle of the face.
    body->useGravity = false;
    body->SetVelocity({0, 0, 15});
    auto* projectile = arrow->GetComponent<Arrow>();
    projectile->damage = damage;
    projectile->parentCharacter = w.Find("Shooter")->GetComponent<Character>();
    return arrow;
}

int Count(TestWorld& w, const std::string& name) {
    int n = 0;
    for (auto& o : w.world().objects())
        if (o->Alive() && o->name == name) ++n;
    return n;
}

class Impact : public ::testing::TestWithParam<ImpactCase> {};

TEST_P(Impact, FollowsTheTagOfTheStruckShape) {
    const ImpactCase& c = GetParam();
    TestWorld w;
    ASSERT_EQ(w.Build(Scene(c)), "");
    w.Frames(1);
    auto* shooter = w.Find("Shooter")->GetComponent<LaughingShooter>();
    shooter->victim = w.Find("Target")->GetComponent<Character>();
    GameObject* arrow = Shoot(w, 20);
    // Held by Ref so that an arrow destroyed during the flight fails the ASSERT below instead of
    // being read after its end.
    Ref<Arrow> projectile = arrow->GetComponent<Arrow>();
    // The hit comes at about 0.15 seconds; the rest leaves time for a glancing arrow to move away.
    w.Seconds(0.5);

    ASSERT_TRUE(projectile);
    EXPECT_EQ(projectile->stuck(), c.stuck);
    EXPECT_EQ(projectile->rigidbody->isKinematic, c.stuck);
    EXPECT_FALSE(projectile->blaid->activeSelf()) << "any contact takes the blade off";
    GameObject* part = w.Find("Target/Part");
    EXPECT_EQ(arrow->transform.parent() == &part->transform, c.attached);
    // Being attached and losing the collider go together. An arrow in the ground or in a horse is
    // stuck but keeps its collider and is not made a child of the part.
    EXPECT_EQ(arrow->GetComponent<Collider>() == nullptr, c.attached) << "an arrow handing over damage drops its collider";
    if (c.stuck) {
        EXPECT_NEAR(arrow->transform.position().z + 0.7f, 2.9f, 0.1f) << "the tip rests on the front face";
    } else {
        // At 15 units a second an arrow that met nothing would be at z = 7.5 by now, so this also
        // shows that it did not pass through the box.
        EXPECT_LT(arrow->transform.position().z, 2.5f) << "it glanced off and flies on";
    }
    if (auto* victim = w.Find("Target")->GetComponent<Character>()) {
        EXPECT_FLOAT_EQ(victim->Health, c.victimHealth);
    }
    if (auto* horse = w.Find("Target")->GetComponent<Horse>()) {
        EXPECT_FLOAT_EQ(horse->Health, c.horseHealth);
    }
    EXPECT_EQ(shooter->laughs, c.laughs);
    if (c.laughs) {
        EXPECT_FLOAT_EQ(shooter->victimHealthAtLaugh, 100) << "the laugh comes before the damage";
    }
    EXPECT_EQ(static_cast<int>(Audio::Recording()->Plays("thud").size()), c.hitSounds);
    EXPECT_EQ(Count(w, "BloodHead"), c.bloods);
    // The log entry follows the tag and not the component: it is expected for a shape tagged
    // "Horse" even when no Horse is there.
    EXPECT_EQ(w.Logged("Horse"), std::string(c.tag) == "Horse");
}

INSTANTIATE_TEST_SUITE_P(Arrow, Impact, ::testing::Values(
    //          name                       tag       detect    horse  stuck attach victim horse laughs hits bloods
    ImpactCase{"enemy_part_takes_the_hit", "Enemy", "Target", false, true, true, 80, 0, 0, 1, 0},
    ImpactCase{"own_shooter_is_ignored", "Enemy", "Shooter", false, false, false, 100, 0, 0, 0, 0},
    ImpactCase{"player_part_makes_the_shooter_laugh_first", "Player", "Target", false, true, true, 80, 0, 1, 1, 0},
    ImpactCase{"ground_holds_the_arrow", "Ground", "", false, true, false, 100, 0, 0, 0, 0},
    ImpactCase{"horse_bleeds_and_loses_health", "Horse", "", true, true, false, 0, 80, 0, 0, 1},
    ImpactCase{"horse_shape_without_a_horse_only_bleeds", "Horse", "", false, true, false, 100, 0, 0, 0, 1},
    ImpactCase{"untagged_shapes_are_glanced_off", "", "", false, false, false, 100, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Arrow, GroundArrowIsRemovedSevenSecondsAfterItSticks) {
    const ImpactCase ground{"ground", "Ground", "", false, true, false, 100, 0, 0, 0, 0};
    TestWorld w;
    ASSERT_EQ(w.Build(Scene(ground)), "");
    w.Frames(1);
    Ref<Arrow> arrow = Shoot(w, 20)->GetComponent<Arrow>();
    while (arrow && !arrow->stuck() && w.world().clock().time < 1) w.Frames(1);
    // The loop above gives up after one second of game time, so an arrow that never sticks fails
    // here instead of looping forever.
    ASSERT_TRUE(arrow && arrow->stuck());
    // The two waits close in on the limit: still there at 6.95 seconds, gone by 7.05.
    w.Seconds(6.95);
    EXPECT_TRUE(arrow);
    w.Seconds(0.1);
    EXPECT_FALSE(arrow);
}

TEST(Arrow, HorseBloodFacesBackAlongTheArrow) {
    const ImpactCase horse{"horse", "Horse", "", true, true, false, 0, 80, 0, 0, 1};
    TestWorld w;
    ASSERT_EQ(w.Build(Scene(horse)), "");
    w.Frames(1);
    Shoot(w, 20);
    w.Seconds(0.5);
    GameObject* blood = nullptr;
    for (auto& o : w.world().objects())
        if (o->Alive() && o->name == "BloodHead") blood = o.get();
    ASSERT_NE(blood, nullptr);
    // The arrow flew along +z, so blood facing back along its path looks toward -z.
    EXPECT_LT(glm::distance(blood->transform.forward(), Vector3(0, 0, -1)), 1e-3f);
    EXPECT_NEAR(blood->transform.position().z, 2.9f, 0.05f) << "at the contact point on the front face";
}

TEST(Arrow, StuckArrowIgnoresLaterContacts) {
    const ImpactCase enemy{"enemy", "Enemy", "Target", false, true, true, 80, 0, 0, 1, 0};
    TestWorld w;
    ASSERT_EQ(w.Build(Scene(enemy)), "");
    w.Frames(1);
    auto* shooter = w.Find("Shooter")->GetComponent<LaughingShooter>();
    Ref<Arrow> arrow = Shoot(w, 20)->GetComponent<Arrow>();
    w.Seconds(0.5);
    ASSERT_TRUE(arrow->stuck());
    GameObject* part = w.Find("Target/Part");
    part->tag = "Player";  // a contact that would make the shooter laugh and hurt the target again
    Contact again;
    again.gameObject = part;
    // The contact is made by hand because the attached arrow has dropped its collider, so physics
    // would report no further one.
    again.contacts.push_back({part->transform.position(), {0, 0, -1}, 0});
    arrow->OnContact(again);
    // 100 - 20 = 80 from the first hit; a second one would have taken it lower.
    EXPECT_FLOAT_EQ(w.Find("Target")->GetComponent<Character>()->Health, 80);
    EXPECT_EQ(shooter->laughs, 0);
    EXPECT_EQ(Audio::Recording()->Plays("thud").size(), 1u);
}

TEST(Arrow, TurnsAlongItsVelocityInFlight) {
    TestWorld w;
    // An empty scene leaves nothing to hit, so only the velocity can turn the arrow.
    ASSERT_EQ(w.Build(R"({"objects": []})"), "");
    Template arrowTemplate;
    std::string error;
    ASSERT_TRUE(data::LoadTemplate("@templates/arrow", arrowTemplate, error)) << error;
    GameObject* arrow = Instantiate(arrowTemplate, {0, 10, 0}, Quaternion(1, 0, 0, 0));
    arrow->GetComponent<Rigidbody>()->SetVelocity({10, 5, 0});  // starts pointing +z, flies +x and up
    w.Frames(2);  // the first physics step comes in the second frame
    for (int i = 0; i < 45; ++i) {
        w.Frames(1);
        // In the check below, min keeps the cosine at 1 or less. Rounding can lift the dot product
        // of two unit vectors just above 1, where acos gives NaN and the comparison would fail.
        const Vector3 v = arrow->GetComponent<Rigidbody>()->velocity();
        // The pose is set from the velocity before each step; gravity turns it a little within the step.
        EXPECT_LT(glm::degrees(std::acos(std::min(1.f, glm::dot(arrow->transform.forward(), glm::normalize(v))))), 2.f);
    }
    // The velocity began about 27° above level (5 up for 10 across), so the arrow must have turned
    // through the horizontal.
    EXPECT_LT(arrow->transform.forward().y, 0) << "by now it points down along its falling path";
}

}  // namespace
