// Hit feedback and clean-up: blood choice, damage and headshot texts, the
// health bar, the gauge, the bounded dead-body list and the two removers.
#include "combat/CombatScene.h"

#include "combat/Arrow.h"
#include "combat/BloodController.h"
#include "combat/DestroyerCharacter.h"
#include "combat/FloatText.h"
#include "combat/HeadShoot.h"
#include "combat/HealthBar.h"
#include "combat/Player.h"
#include "combat/SliderCircle.h"
#include "platform/data/Template.h"
#include "platform/input/Camera.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace platform;
using namespace game;
using combat_test::CountAlive;
using testing_support::TestWorld;

namespace {

TEST(BloodChoice, FirstEntryOfTheTypeAndAnyOfItsEffects) {
    TestWorld w;
    // Two Head entries with different effects tell "first entry wins" apart from "all entries are
    // pooled", and the Body entry exists but holds an empty list, which is a different case from a
    // type with no entry at all.
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Pool", "components": [{"type": "BloodController", "bloods": [
        {"partTypes": "Body", "prefabBloods": []},
        {"partTypes": "Head", "prefabBloods": ["@templates/effects/blood_head", "@templates/effects/blood_body"]},
        {"partTypes": "Head", "prefabBloods": ["@templates/effects/blood_limb"]}
    ]}]}]})"), "");
    BloodController& pool = *BloodController::Instance;
    std::map<std::string, int> drawn;
    // The map is keyed by effect name, so its size counts the distinct effects drawn. 200 draws
    // over two effects average 100 each if the choice is even.
    for (int i = 0; i < 200; ++i) drawn[pool.GetBlood(CharacterBody::PartTypes::Head).name()]++;
    // Both effects of the first Head entry turn up; the second Head entry never does.
    EXPECT_EQ(drawn.size(), 2u);
    // The bound of 50 is half the even share of 100. It leaves wide room for random spread while
    // still failing if one effect is hardly ever picked.
    EXPECT_GT(drawn["BloodHead"], 50);
    EXPECT_GT(drawn["BloodBody"], 50);
    // An entry without effects and a type without an entry both give none, without failing.
    EXPECT_FALSE(pool.GetBlood(CharacterBody::PartTypes::Body));
    EXPECT_FALSE(pool.GetBlood(CharacterBody::PartTypes::UpLeg));
}

TEST(BloodChoice, AHitOnAZoneWithoutBloodStillDamages) {
    TestWorld w;
    ASSERT_EQ(w.Build(combat_test::Scene(combat_test::Dummy(R"("Health": 30)") + "," + combat_test::kArrow)), "");
    w.Frames(1);
    // The entries are cleared after the first frame, so the strike goes through the ordinary scene
    // and only the blood lookup comes back empty.
    BloodController::Instance->bloods.clear();
    combat_test::Strike(w, "Dummy/Head", 5, w.Find("Arrow")->GetComponent<Projectile>());
    // The strike passes 5 and the health drops by 10, from 30 to 20, so this also pins that a head
    // hit does not simply subtract the figure handed in.
    EXPECT_FLOAT_EQ(w.Find("Dummy")->GetComponent<Character>()->Health, 20);
    EXPECT_EQ(CountAlive(w.world(), "BloodHead") + CountAlive(w.world(), "BloodBody"), 0);
}

TEST(DamageText, ColourByHitKindWhiteUnlessTheTemplateSetsIt) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}]},
        {"name": "Plain", "components": [{"type": "Text"}, {"type": "FloatText", "textFloat": "Plain"}]}
    ]})"), "");
    // The template is loaded once and instantiated anew for each case that uses it, while both
    // plain cases write to the same scene object.
    Template tmpl;
    std::string error;
    ASSERT_TRUE(data::LoadTemplate("@templates/ui/float_text", tmpl, error)) << error;

    struct Case {
        bool fromTemplate, isHead;
        Color32 expected;
    };
    const Color32 white{255, 255, 255, 255};
    const Color32 head{0xff, 0x3b, 0x1f, 255}, other{0xff, 0xe1, 0x4d, 255};
    // The head flag must change the colour only for the template's text. The plain object sets no
    // colours of its own, so both of its cases expect white.
    for (const Case& c : {Case{false, true, white}, Case{false, false, white}, Case{true, true, head},
                          Case{true, false, other}}) {
        FloatText* ft = c.fromTemplate ? Instantiate(tmpl, &w.Find("Canvas")->transform)->GetComponent<FloatText>()
                                       : w.Find("Plain")->GetComponent<FloatText>();
        ft->SetText("12.5", c.isHead);
        EXPECT_EQ(ft->textFloat->text, "12.5");
        // A failure prints the two flags side by side, so "10" means a text from the template for
        // a hit that was not on the head.
        EXPECT_EQ(ft->textFloat->color, c.expected.ToColor()) << c.fromTemplate << c.isHead;
    }
}

// Every fire-and-forget object removes itself after its own lifetime.
TEST(Lifetimes, TextsAndEffectsGoAfterTheirTime) {
    struct Case {
        const char* object;
        double lifetime;
    };
    // A single strike on the head spawns all three of these objects, so one scene serves each row
    // and only the name and the lifetime change.
    for (const Case& c : {Case{"FloatText", 2}, Case{"HeadshotText", 5}, Case{"BloodHead", 2}}) {
        // Each case gets a fresh world, so objects and elapsed time from the case before cannot
        // disturb the count of exactly one.
        TestWorld w;
        ASSERT_EQ(w.Build(combat_test::Scene(combat_test::Dummy(R"("Health": 30)") + "," + combat_test::kArrow)), "");
        w.Frames(1);
        combat_test::Strike(w, "Dummy/Head", 5, w.Find("Arrow")->GetComponent<Projectile>());
        ASSERT_EQ(CountAlive(w.world(), c.object), 1) << c.object;
        // The two waits bracket the lifetime. For the headshot text the object must still live at
        // 4.9 s and be gone at 5.05 s.
        w.Seconds(c.lifetime - 0.1);
        EXPECT_EQ(CountAlive(w.world(), c.object), 1) << c.object;
        w.Seconds(0.15);
        EXPECT_EQ(CountAlive(w.world(), c.object), 0) << c.object;
    }
}

TEST(DamageText, SitsAtTheHitOnScreenUnderTheCanvas) {
    TestWorld w;
    ASSERT_EQ(w.Build(combat_test::Scene(combat_test::Dummy(R"("Health": 30)") + "," + combat_test::kArrow)), "");
    w.Frames(1);
    combat_test::Strike(w, "Dummy/Body", 5, w.Find("Arrow")->GetComponent<Projectile>());
    FloatText* ft = FindObjectOfType<FloatText>();
    ASSERT_NE(ft, nullptr);
    EXPECT_EQ(ft->transform().parent(), &w.Find("Canvas")->transform);
    // This repeats the contact point that Strike builds, the part's position moved by -0.1 along
    // z. If the offset in Strike changes, this line has to change with it.
    const Vector3 hit = w.Find("Dummy/Body")->transform.position() + Vector3(0, 0, -0.1f);
    const Vector3 expected = Camera::main()->WorldToScreenPoint(hit);
    // Placed at the hit, then moved by the template's offset for a hit that is not a headshot.
    const Vector2 at = ft->gameObject().GetComponent<ScreenRect>()->screenPosition() - ft->otherOffset;
    // Only x and y are compared, in screen coordinates, with half a unit of tolerance. The z of
    // the projected point has no counterpart in the text's place on the canvas.
    EXPECT_NEAR(at.x, expected.x, 0.5f);
    EXPECT_NEAR(at.y, expected.y, 0.5f);
}

TEST(HeadshotText, FacesAlongTheCameraPositionFromTheOrigin) {
    TestWorld w;
    ASSERT_EQ(w.Build(combat_test::Scene("")), "");
    HeadShoot::Instance->SpawnHeadshootTetx({1, 2, 3});
    GameObject* text = w.Find("HeadshotText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->transform.position(), Vector3(1, 2, 3));
    // The direction is the camera's position taken as a vector from the origin, about (0, 0.24,
    // -0.97) once normalised. It is not the line from the text to the camera, so the text's own
    // place at (1, 2, 3) does not enter into it.
    const Vector3 along = glm::normalize(Vector3(0, 1.5f, -6));  // the camera's position
    // Both vectors have unit length, so a dot product of 1 means that they point the same way.
    EXPECT_NEAR(glm::dot(text->transform.forward(), along), 1.f, 1e-4f);
}

TEST(HeadshotText, TextsShownAtOnceOverNeighbouringHeadsStayApart) {
    TestWorld w;
    ASSERT_EQ(w.Build(combat_test::Scene("")), "");
    const Camera& cam = *Camera::main();
    // Spawning returns nothing useful here, so the helper searches the world for live headshot
    // texts and takes the last one. This relies on the world listing newer objects after older
    // ones.
    auto spawn = [&](Vector3 at) {
        HeadShoot::Instance->SpawnHeadshootTetx(at);
        std::vector<GameObject*> texts;
        for (auto& o : w.world().objects())
            if (o->Alive() && o->name == "HeadshotText") texts.push_back(o.get());
        return texts.back();
    };
    // A burst over three heads side by side, and one far to the side.
    std::vector<GameObject*> burst;
    // The heads are only 0.3 to 0.4 apart sideways, close enough that their texts would overlap on
    // screen if each stayed at its head.
    for (Vector3 head : {Vector3(0, 2, 0), Vector3(0.4f, 2, 0), Vector3(-0.3f, 2.1f, 0.5f)}) burst.push_back(spawn(head));
    GameObject* aside = spawn({5, 2, 0});
    for (size_t i = 0; i < burst.size(); ++i) {
        const Rect a = HeadShoot::ScreenBox(*burst[i], cam);
        // A box without width could count as clear of its neighbours by accident, so the size is
        // checked before the comparison means anything.
        ASSERT_GT(a.width, 0);
        // Starting at i + 1 compares each pair once, three pairs for three texts.
        for (size_t j = i + 1; j < burst.size(); ++j) {
            const Rect b = HeadShoot::ScreenBox(*burst[j], cam);
            // Two boxes are apart as soon as one ends before the other begins on either axis.
            // Edges that just touch count as apart, because the comparisons allow equality.
            const bool apart = a.xMax() <= b.xMin() || b.xMax() <= a.xMin() || a.yMax() <= b.yMin() || b.yMax() <= a.yMin();
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
    EXPECT_EQ(burst[0]->transform.position(), Vector3(0, 2, 0)) << "the first keeps its head";
    EXPECT_EQ(aside->transform.position(), Vector3(5, 2, 0)) << "nothing to keep clear of";
    // A crowd gets a short column, not a tower.
    GameObject* last = nullptr;
    // Ten more texts go to the same head, more than can all be moved clear, so the last one shows
    // where the lifting stops.
    for (int i = 0; i < 10; ++i) last = spawn({0, 2, 0});
    // The size of one lift is measured from the second text of the burst, by how far it ended up
    // from its own head, so the test does not depend on a fixed distance.
    const float oneLift = glm::length(burst[1]->transform.position() - Vector3(0.4f, 2, 0));
    ASSERT_GT(oneLift, 0);
    EXPECT_LE(glm::length(last->transform.position() - Vector3(0, 2, 0)), HeadShoot::kMaxLifts * oneLift + 1e-4f);
    // Once the burst has faded, a new text takes its own head's place again.
    w.Seconds(2.5);
    // The lifetime test shows that a headshot text exists for 5 s, so after 2.5 s the ten texts
    // are still in the world. They must no longer count as obstacles by then.
    EXPECT_EQ(spawn({0, 2, 0})->transform.position(), Vector3(0, 2, 0));
}

TEST(HeadshotText, OverAFarHeadItStaysTallEnoughToRead) {
    TestWorld w;
    ASSERT_EQ(w.Build(combat_test::Scene("")), "");
    const Camera& cam = *Camera::main();
    // The minimum is a fraction of the screen's height, so it is turned into pixels before it is
    // compared with a ScreenBox.
    const float least = HeadShoot::Instance->minScreenHeight * static_cast<float>(cam.pixelHeight());
    ASSERT_GT(least, 0);
    HeadShoot::Instance->SpawnHeadshootTetx({0, 2, 2});  // near: drawn as the template has it
    HeadShoot::Instance->SpawnHeadshootTetx({0, 2, 80});  // far off
    std::vector<GameObject*> texts;
    for (auto& o : w.world().objects())
        if (o->Alive() && o->name == "HeadshotText") texts.push_back(o.get());
    // The list follows the world's order, so index 0 is the near text and index 1 the far one.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_GT(HeadShoot::ScreenBox(*texts[0], cam).height, least);
    // The near text is already taller than the minimum, so its scale must still be the 0.01 it has
    // without any enlargement.
    EXPECT_NEAR(texts[0]->transform.localScale().x, 0.01f, 1e-6f);
    // The far text is enlarged just to the minimum and no further, hence a match within half a
    // pixel instead of a lower bound.
    EXPECT_NEAR(HeadShoot::ScreenBox(*texts[1], cam).height, least, 0.5f);
}

TEST(HealthBar, FillIsHealthOverThePlayersFullHealthShownWithinAFullBar) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "Hero", "components": [{"type": "Player", "isPlayer": true, "Health": 80,
            "CharacterBodies": [{"part": "Hero/Head", "partType": "Head"}]}], "children": [{"name": "Head"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Bar", "components": [{"type": "ScreenRect"}, {"type": "Image"}, {"type": "HealthBar", "hpBar": "Canvas/Bar"}]}]}
    ]})"), "");
    w.Frames(1);
    Image* bar = w.Find("Canvas/Bar")->GetComponent<Image>();
    struct Case {
        float hp, fill;
    };
    // Full health is the scene's 80, so 40 gives 0.5 and 20 gives 0.25. The last two rows lie
    // outside the range: 120 stays at a full bar and -10 at an empty one.
    for (const Case& c : {Case{40, 0.5f}, Case{20, 0.25f}, Case{80, 1}, Case{120, 1}, Case{-10, 0}}) {
        HealthBar::Instance->SetHealthBar(c.hp);
        EXPECT_FLOAT_EQ(bar->fillAmount, c.fill) << c.hp;
    }
    // The player's own damage and heal drive it.
    Player::Instance->Damage(20, nullptr, nullptr);
    // Setting the bar directly in the loop did not touch the player's own health. It was still 80,
    // and a loss of 20 leaves 60 / 80 = 0.75.
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.75f);
    Player::Instance->Heal(200);
    EXPECT_FLOAT_EQ(bar->fillAmount, 1);
    // A blow that kills at once (a rider, a viking) empties it too.
    Player::Instance->KillPlayer();
    EXPECT_FLOAT_EQ(bar->fillAmount, 0);
}

TEST(SliderCircle, ValueTurnsTheGaugeFrom45DegreesToMinus45) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Needle", "components": [{"type": "ScreenRect"}, {"type": "SliderCircle", "button": "Canvas/Needle"}]}]}]})"),
              "");
    Transform& needle = w.Find("Canvas/Needle")->transform;
    struct Case {
        float value, z;  // z read back in [0, 360)
    };
    // The angle falls evenly from 45 degrees by 0.9 per unit of value: 25 gives 45 - 22.5 = 22.5,
    // and 100 gives -45, which reads back as 315.
    for (const Case& c : {Case{0, 45}, Case{50, 0}, Case{100, 315}, Case{25, 22.5f}}) {
        SliderCircle::Instance->Change(c.value);
        const Vector3 e = needle.localEulerAngles();
        // An angle of 0 may read back as a hair under 360. Adding 0.001 before the wrap carries
        // such a value past 360 and down to about 0, and the expected side is shifted by the same
        // amount.
        EXPECT_NEAR(std::fmod(e.z + 0.001f, 360.f), c.z + 0.001f, 1e-3f) << c.value;
        EXPECT_NEAR(e.x, 0, 1e-3f);
        EXPECT_NEAR(e.y, 0, 1e-3f);
    }
}

// A list of dead bodies and four empty objects to put in it. Each test calls Make first, because
// the capacity is part of the scene and differs from test to test.
class DeadBodies : public ::testing::Test {
protected:
    void Make(int maxCount) {
        ASSERT_EQ(w.Build(R"({"objects": [{"name": "List", "components": [{"type": "DestroyerCharacter", "maxCount": )" +
                          std::to_string(maxCount) + R"(}]},
            {"name": "B1"}, {"name": "B2"}, {"name": "B3"}, {"name": "B4"}]})"),
                  "");
        w.Frames(1);
        list = DestroyerCharacter::Instance.Get();
        ASSERT_NE(list, nullptr);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        // An entry whose object no longer exists shows up as "<gone>", so a stale entry left in
        // the list makes the comparison fail instead of going unnoticed.
        for (auto& r : list->DeadCharacters) out.push_back(r ? r->name : "<gone>");
        return out;
    }
    TestWorld w;
    DestroyerCharacter* list = nullptr;
};

TEST_F(DeadBodies, TheOldestGoesWhenTheListIsFull) {
    Make(3);
    for (const char* n : {"B1", "B2", "B3", "B4"}) list->AddDeadCharacter(w.Find(n));
    // The frame lets the removal take effect before the world is searched for B1.
    w.Frames(1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"B2", "B3", "B4"}));
    EXPECT_EQ(w.Find("B1"), nullptr);
    EXPECT_NE(w.Find("B2"), nullptr);
}

TEST_F(DeadBodies, ABodyDestroyedElsewhereIsJustDropped) {
    Make(2);
    list->AddDeadCharacter(w.Find("B1"));
    list->AddDeadCharacter(w.Find("B2"));
    Destroy(w.Find("B1"));
    w.Frames(1);
    // The list holds two places and one belongs to the destroyed B1. Adding B3 must use up that
    // place; if the dead entry counted as a body and B2 were evicted, the last check would fail.
    list->AddDeadCharacter(w.Find("B3"));
    w.Frames(1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"B2", "B3"}));
    EXPECT_NE(w.Find("B2"), nullptr);
}

TEST_F(DeadBodies, MaxCountZeroKeepsAtMostOneWithoutFailing) {
    Make(0);
    // With a capacity of 0 the first body is added to an empty list, where there is nothing to
    // evict. The second then pushes it out, so one body remains instead of none.
    list->AddDeadCharacter(w.Find("B1"));
    list->AddDeadCharacter(w.Find("B2"));
    w.Frames(1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"B2"}));
    EXPECT_EQ(w.Find("B1"), nullptr);
}

// Bodies in the list come to rest and are then frozen where they lie: the pile
// at a spawn point stops costing simulation, and nothing landing on it moves it.
class SettlingBodies : public ::testing::Test {
protected:
    void SetUp() override {
        // The ground's upper face is at y = 0 and reaches 10 units from the centre. The stone
        // starts at x = 50 and height 80, well off the ground, so it falls through the whole test
        // without landing.
        ASSERT_EQ(w.Build(combat_test::Scene(
                      R"({"name": "Ground", "tag": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},)" +
                      combat_test::Dummy(R"("Health": 30)") + "," + combat_test::kArrow +
                      R"(, {"name": "Stone", "position": [50, 80, 0], "components": [{"type": "SphereCollider", "radius": 0.2}, {"type": "Rigidbody"}]})")),
                  "");
        w.Frames(1);
        dummy = w.Find("Dummy")->GetComponent<Character>();
        // A strike of 50 against 30 health kills at once, which is what sets the parts falling.
        combat_test::Strike(w, "Dummy/Body", 50, w.Find("Arrow")->GetComponent<Projectile>());
        ASSERT_TRUE(dummy->isDead);
        DestroyerCharacter::Instance->AddDeadCharacter(&dummy->gameObject());
        DestroyerCharacter::Instance->AddDeadCharacter(w.Find("Stone"));
    }
    // The order follows CharacterBodies, so index i means the same part in each snapshot taken by
    // Where. Farthest depends on that.
    std::vector<Rigidbody*> Parts() const {
        std::vector<Rigidbody*> out;
        for (const CharacterBody& b : dummy->CharacterBodies) out.push_back(b.part->GetComponent<Rigidbody>());
        return out;
    }
    // One part that still moves is enough for false, so the body counts as frozen only when all
    // its parts are kinematic.
    bool Frozen() const {
        for (Rigidbody* rb : Parts())
            if (!rb->isKinematic) return false;
        return true;
    }
    std::vector<Vector3> Where() const {
        std::vector<Vector3> out;
        for (Rigidbody* rb : Parts()) out.push_back(rb->transform().position());
        return out;
    }
    // The result is the largest distance that a single part moved between two snapshots. Both must
    // have the same length, as b is read at the indexes of a.
    static float Farthest(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
        float d = 0;
        for (size_t i = 0; i < a.size(); ++i) d = std::max(d, glm::length(a[i] - b[i]));
        return d;
    }
    TestWorld w;
    Character* dummy = nullptr;
};

TEST_F(SettlingBodies, ARagdollFreezesWhereItCameToRestAndABodyStillFallingDoesNot) {
    w.Seconds(0.5);
    EXPECT_FALSE(Frozen()) << "still falling";
    // Frame by frame to the freeze, remembering where the parts were half a second before it.
    std::vector<std::vector<Vector3>> seen;
    // The loop gives up after 600 frames, ten seconds at 60 a second. Each snapshot is taken
    // before its frame runs, so the last one shows the parts just before the freeze.
    for (int frame = 0; frame < 60 * 10 && !Frozen(); ++frame) {
        seen.push_back(Where());
        w.Frames(1);
    }
    ASSERT_TRUE(Frozen()) << "a ragdoll on the ground rests within ten seconds";
    // The check also guards the index below: with 30 snapshots or fewer there would be no full
    // half second of movement to look back on.
    ASSERT_GT(seen.size(), 30u);
    const std::vector<Vector3> atFreeze = Where();
    EXPECT_LT(Farthest(seen[seen.size() - 30], atFreeze), 0.1f) << "it had come to rest";
    for (const Vector3& p : atFreeze) EXPECT_LT(p.y, 0.6f) << "lying on the ground";

    // Frozen for good: it stays exactly there.
    w.Seconds(3);
    // The comparison is exact on purpose, since a frozen part must not drift even by a rounding
    // error.
    EXPECT_EQ(Farthest(Where(), atFreeze), 0.f);
    Rigidbody* stone = w.Find("Stone")->GetComponent<Rigidbody>();
    EXPECT_FALSE(stone->isKinematic) << "the stone falls all this while";
    // The speed shows that the stone really was in free fall for these seconds. A stone held still
    // somewhere would also have to stay unfrozen for the check above to mean anything.
    EXPECT_LT(stone->velocity().y, -20.f);
}

TEST_F(SettlingBodies, AnArrowStrikingAFrozenBodySticksInItAndMovesNothing) {
    for (int frame = 0; frame < 60 * 10 && !Frozen(); ++frame) w.Frames(1);
    ASSERT_TRUE(Frozen());
    const std::vector<Vector3> before = Where();
    // The target is read after the freeze, because the chest now lies on the ground and not where
    // the dummy stood.
    const Vector3 body = w.Find("Dummy/Body")->transform.position();

    Template arrowTemplate;
    std::string error;
    ASSERT_TRUE(data::LoadTemplate("@templates/arrow", arrowTemplate, error)) << error;
    // Straight down onto the chest, from a metre above it.
    GameObject* arrow = Instantiate(arrowTemplate, body + Vector3(0, 1.5f, 0), math::LookRotation({0, -1, 0}, {0, 0, 1}));
    arrow->GetComponent<Rigidbody>()->SetVelocity({0, -20, 0});
    // At 20 units a second the 1.5 units down to the chest take less than a tenth of a second, so
    // the rest of the wait would reveal any movement caused by the impact.
    w.Seconds(0.5);

    auto* shot = arrow->GetComponent<Arrow>();
    EXPECT_TRUE(shot->stuck());
    ASSERT_NE(arrow->transform.parent(), nullptr);
    // The parent is one of the parts, so the check climbs to the root to show that the arrow
    // belongs to this dummy.
    EXPECT_EQ(&arrow->transform.root(), &dummy->transform()) << "it sticks in a part of the body";
    EXPECT_EQ(Farthest(Where(), before), 0.f);
    EXPECT_TRUE(Frozen());
}

TEST(SettlingStack, ABodyFrozenOnOneThatMakesRoomFallsAndFreezesAgainAndOnlyIt) {
    TestWorld w;
    // Each crate is a unit cube, so a centre at y = 0.5 rests on the ground and one at 1.5 rests
    // on another crate. Beside, at x = 1.3, leaves a gap of 0.3 to the bottom crate.
    const auto crate = [](const char* name, const char* at) {
        return std::string(R"({"name": ")") + name + R"(", "position": )" + at +
               R"(, "components": [{"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "Rigidbody"}]})";
    };
    // Beside lies on the ground next to the bottom crate, near enough to count as touching it.
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "List", "components": [{"type": "DestroyerCharacter", "maxCount": 4}]},
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
        {"name": "Newest"}, )" + crate("Bottom", "[0, 0.5, 0]") + ", " + crate("Top", "[0, 1.5, 0]") + ", " +
                      crate("Apart", "[10, 0.5, 0]") + ", " + crate("Beside", "[1.3, 0.5, 0]") + "]}"),
              "");
    w.Frames(1);
    auto* list = DestroyerCharacter::Instance.Get();
    // The order matters: Bottom goes in first and is therefore the oldest. The four crates fill
    // the list exactly, so the next addition evicts Bottom and none of the others.
    for (const char* n : {"Bottom", "Top", "Apart", "Beside"}) list->AddDeadCharacter(w.Find(n));
    auto* top = w.Find("Top")->GetComponent<Rigidbody>();
    auto* apart = w.Find("Apart")->GetComponent<Rigidbody>();
    auto* beside = w.Find("Beside")->GetComponent<Rigidbody>();
    w.Seconds(3);
    ASSERT_TRUE(top->isKinematic && apart->isKinematic && beside->isKinematic) << "all at rest and frozen";
    // This confirms that Top froze while resting on Bottom, without which its later fall would
    // prove nothing.
    EXPECT_NEAR(top->transform().position().y, 1.5f, 0.05f);

    // The bottom crate goes to make room: the one frozen on it is let go and falls; the others stay frozen.
    list->AddDeadCharacter(w.Find("Newest"));
    // Newest is an empty object that serves only to overflow the list. One frame is enough for
    // Bottom to go and for Top to be released.
    w.Frames(1);
    EXPECT_FALSE(top->isKinematic);
    EXPECT_TRUE(apart->isKinematic);
    EXPECT_TRUE(beside->isKinematic) << "lying beside it on the ground, not on it";
    w.Seconds(3);
    // Top drops by one crate height, from 1.5 to 0.5, into the place where Bottom stood.
    EXPECT_NEAR(top->transform().position().y, 0.5f, 0.05f) << "on the ground now";
    EXPECT_TRUE(top->isKinematic) << "frozen again once at rest";
    EXPECT_TRUE(apart->isKinematic);
}

TEST(Destroyer, RemovesTheWholeTreeOfWhatTouchesIt) {
    TestWorld w;
    // Only the child Part has a collider and a body, while Crate is a bare parent. Crate can
    // therefore vanish only if the removal goes from the touching part up to its root.
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "KillVolume", "components": [{"type": "BoxCollider", "size": [10, 1, 10]}, {"type": "Destroyer"}]},
        {"name": "Crate", "position": [0, 2, 0], "children": [
            {"name": "Part", "components": [{"type": "SphereCollider", "radius": 0.2}, {"type": "Rigidbody"}]}]},
        {"name": "Bystander", "position": [20, 2, 0], "components": [{"type": "SphereCollider"}, {"type": "Rigidbody", "useGravity": false}]}
    ]})"), "");
    // The volume's upper face is at 0.5 and the part's radius is 0.2, so the part has to fall from
    // 2 to about 0.7 before they touch. After 0.3 s it has not got that far, which shows that
    // contact and not mere presence triggers the removal.
    w.Seconds(0.3);
    ASSERT_NE(w.Find("Crate"), nullptr);  // still falling
    w.Seconds(1.0);
    EXPECT_EQ(w.Find("Crate"), nullptr);
    // The bystander has no gravity and floats at x = 20, outside the volume's reach of 5, so it
    // must survive, as must the volume itself.
    EXPECT_NE(w.Find("Bystander"), nullptr);
    EXPECT_NE(w.Find("KillVolume"), nullptr);
}

}  // namespace
