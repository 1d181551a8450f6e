// The damage rules of a fighter: headshots, the helmet, the broken-off head,
// texts, statistics, contactless kills, and what death leaves behind.
#include "combat/CombatScene.h"

#include "combat/DestroyerCharacter.h"
#include "combat/FloatText.h"
#include "enemies/SelectedEnemy.h"
#include "flow/StatisticController.h"
#include "platform/audio/Audio.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace platform;
using namespace game;
using combat_test::CountAlive;
using testing_support::TestWorld;

namespace {

// One hit: a zone ("Head", "Body") through its collider, or "" for a hit without contact.
struct Hit {
    std::string zone;
    // The damage before any doubling: 10 on the "Head" zone takes 20 health and shows "20".
    float dmg;
};

// One row of the table: how the dummy is set up, the hits in order, and the state expected after
// the last of them.
struct DamageCase {
    const char* name;
    // A piece of JSON that goes into the dummy's component as it stands, such as "Health": 30,
    // "isBoss": true.
    std::string fields;  // Character fields of the dummy
    std::vector<Hit> hits;
    // expected after the hits
    float health;
    bool dead;
    bool headShown;
    // False whenever the head is hidden, since the helmet is the head's child; it can also be
    // hidden alone, as after a first headshot.
    bool helmetShown;
    int brokenHeads;
    int kills;
    // Counted apart from the texts below: a fatal hit without contact shows one headshot text but
    // adds no headshot to the statistics.
    int headshots;
    std::vector<std::string> floatTexts;  // in creation order
    int headshotTexts;
    int bloods;
};

std::ostream& operator<<(std::ostream& os, const DamageCase& c) { return os << c.name; }

class DamageRules : public ::testing::TestWithParam<DamageCase> {};

// Plays the row's hits in order on one dummy and checks only the end state, so rules that depend
// on earlier hits, such as two headshots in a row, show in the result.
TEST_P(DamageRules, HitsEndInTheExpectedState) {
    const DamageCase& c = GetParam();
    TestWorld w;
    ASSERT_EQ(w.Build(combat_test::Scene(combat_test::Dummy(c.fields) + "," + combat_test::kArrow)), "");
    w.Frames(1);
    auto* dummy = w.Find("Dummy")->GetComponent<Character>();
    auto* arrow = w.Find("Arrow")->GetComponent<Projectile>();

    for (const Hit& h : c.hits) {
        // A hit without contact has neither a struck part nor an arrow to name, so both pointers
        // are null.
        if (h.zone.empty()) dummy->Damage(h.dmg, nullptr, nullptr);
        else combat_test::Strike(w, "Dummy/" + h.zone, h.dmg, arrow);
    }

    EXPECT_FLOAT_EQ(dummy->Health, c.health);
    EXPECT_EQ(dummy->isDead, c.dead);
    EXPECT_EQ(w.Find("Dummy/Head")->activeSelf(), c.headShown);
    // Asks for activeInHierarchy, unlike the head's check above, because a helmet that is itself
    // active still disappears with a hidden head.
    EXPECT_EQ(w.Find("Dummy/Head/Helmet")->activeInHierarchy(), c.helmetShown);
    EXPECT_EQ(CountAlive(w.world(), "DummyHead"), c.brokenHeads);
    EXPECT_EQ(StatisticController::Instance->kill, c.kills);
    EXPECT_EQ(StatisticController::Instance->headShoot, c.headshots);
    EXPECT_EQ(CountAlive(w.world(), "HeadshotText"), c.headshotTexts);
    EXPECT_EQ(CountAlive(w.world(), "BloodHead") + CountAlive(w.world(), "BloodBody"), c.bloods);

    std::vector<std::string> texts;
    // The world lists its objects in creation order, so the texts can be compared as a sequence
    // and not just as a set.
    for (auto& o : w.world().objects())
        if (auto* ft = o->GetComponent<FloatText>(); ft && o->Alive()) texts.push_back(ft->textFloat->text);
    EXPECT_EQ(texts, c.floatTexts);

    // A broken-off head is in the dead-body list and carries the arrow that took it off.
    if (c.brokenHeads > 0 && !c.hits.back().zone.empty()) {
        // Calling back() on an empty list is undefined, so this has to stop the test first. The
        // head is expected last because it is the newest entry.
        ASSERT_FALSE(DestroyerCharacter::Instance->DeadCharacters.empty());
        GameObject* head = DestroyerCharacter::Instance->DeadCharacters.back().Get();
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->name, "DummyHead");
        EXPECT_EQ(arrow->transform().parent(), &head->transform);
    }
    // A head broken off without a contact is thrown toward -x.
    if (c.brokenHeads > 0 && c.hits.back().zone.empty()) {
        ASSERT_FALSE(DestroyerCharacter::Instance->DeadCharacters.empty());
        GameObject* head = DestroyerCharacter::Instance->DeadCharacters.back().Get();
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->name, "DummyHead");
        // Lets physics run briefly, so that the throw has become a velocity that can be read.
        w.Seconds(0.05);
        const Vector3 v = head->GetComponent<Rigidbody>()->velocity();
        EXPECT_LT(v.x, -0.5f);
        EXPECT_NEAR(v.z, 0, 0.1f);
    }
}

// Two rows traced. Head 5, Body 1, Head 5 from 30 health: 30 - 10 - 1 - 10 = 9, and the head stays
// on because the body hit ended the series. Head 5, Head 1: 30 - 10 - 2 would leave 18, yet 0 is
// expected, because breaking the head off kills outright. A boss keeps its head, so 20 doubled to
// 40 leaves -10 and not 0.
INSTANTIATE_TEST_SUITE_P(
    Table, DamageRules,
    ::testing::Values(
        DamageCase{"HeadDoublesAndFirstHeadshotHidesTheHelmet", R"("Health": 30)", {{"Head", 10}},
                   10, false, true, false, 0, 0, 0, {"20"}, 1, 1},
        DamageCase{"SecondConsecutiveHeadshotBreaksTheHeadOff", R"("Health": 30)", {{"Head", 5}, {"Head", 1}},
                   0, true, false, false, 1, 1, 1, {"10", "2"}, 2, 2},
        DamageCase{"BodyHitResetsTheCount", R"("Health": 30)", {{"Head", 5}, {"Body", 1}, {"Head", 5}},
                   9, false, true, false, 0, 0, 0, {"10", "1", "10"}, 2, 3},
        DamageCase{"ContactlessHitKeepsTheCount", R"("Health": 30)", {{"Head", 5}, {"", 1}, {"Head", 1}},
                   0, true, false, false, 1, 1, 1, {"10", "2"}, 2, 2},
        DamageCase{"FatalHeadshotBreaksTheHeadAndCountsKillAndHeadshot", R"("Health": 30)", {{"Head", 15}},
                   0, true, false, false, 1, 1, 1, {"30"}, 1, 1},
        DamageCase{"BossHeadshotsShowTextsButKeepHeadAndHelmet", R"("Health": 30, "isBoss": true)",
                   {{"Head", 5}, {"Head", 5}}, 10, false, true, true, 0, 0, 0, {"10", "10"}, 2, 2},
        DamageCase{"BossKilledByAHeadshotKeepsItsHeadAndCountsNoHeadshot", R"("Health": 30, "isBoss": true)",
                   {{"Head", 20}}, -10, true, true, true, 0, 1, 0, {"40"}, 1, 1},
        DamageCase{"PlayerTakesDoubleDamageWithoutTextsOrHeadRules", R"("Health": 30, "isPlayer": true)",
                   {{"Head", 5}, {"Head", 5}, {"Body", 2}}, 8, false, true, true, 0, 0, 0, {}, 0, 3},
        DamageCase{"ContactlessHitShowsNothing", R"("Health": 30)", {{"", 10}},
                   20, false, true, true, 0, 0, 0, {}, 0, 0},
        DamageCase{"FatalContactlessHitKillsThroughTheHead", R"("Health": 30)", {{"", 40}},
                   0, true, false, false, 1, 1, 0, {}, 1, 1},
        DamageCase{"HealthGoesBelowZero", R"("Health": 30)", {{"Body", 50}},
                   -20, true, true, true, 0, 1, 0, {"50"}, 0, 1},
        DamageCase{"DeadCharacterIgnoresDamage", R"("Health": 30)", {{"Body", 50}, {"Body", 10}, {"Head", 10}, {"", 5}},
                   -20, true, true, true, 0, 1, 0, {"50"}, 0, 1}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

class Fighter : public ::testing::Test {
protected:
    // A failed ASSERT here also keeps the test body from running, so the tests can use both
    // pointers without checking them.
    void SetUp() override {
        ASSERT_EQ(w.Build(combat_test::Scene(combat_test::Dummy(R"("Health": 30)") + "," + combat_test::kArrow)), "");
        w.Frames(1);
        dummy = w.Find("Dummy")->GetComponent<Character>();
        arrow = w.Find("Arrow")->GetComponent<Projectile>();
    }
    TestWorld w;
    // Both pointers refer to components owned by the world and are found only after the first
    // frame.
    Character* dummy = nullptr;
    Projectile* arrow = nullptr;
};

TEST_F(Fighter, KillPlayerOnADeadCharacterTakesAHeadStillOnAndNeverASecondOne) {
    // 50 on the body against 30 health kills and leaves the head on, at -20 health.
    combat_test::Strike(w, "Dummy/Body", 50, arrow);
    ASSERT_TRUE(dummy->isDead);
    // Remembered because the death itself may already have listed the body; only the growth by one
    // head is checked.
    const size_t listed = DestroyerCharacter::Instance->DeadCharacters.size();
    dummy->KillPlayer();
    dummy->KillPlayer();
    EXPECT_EQ(CountAlive(w.world(), "DummyHead"), 1);
    EXPECT_EQ(CountAlive(w.world(), "HeadshotText"), 1);
    EXPECT_EQ(CountAlive(w.world(), "BloodHead"), 1);
    EXPECT_EQ(DestroyerCharacter::Instance->DeadCharacters.size(), listed + 1);
    // Taking the head sets the health to 0, up from the -20 the body hit left.
    EXPECT_FLOAT_EQ(dummy->Health, 0);
    EXPECT_EQ(StatisticController::Instance->kill, 1);  // Dead ran once
    EXPECT_FALSE(w.Find("Dummy/Head")->activeSelf());
}

TEST(KillThroughTheHead, ThePlayersHeadGoesWithoutAHeadshotTextOverTheCamera) {
    TestWorld w;
    ASSERT_EQ(w.Build(combat_test::Scene(combat_test::Dummy(R"("Health": 30, "isPlayer": true)"))), "");
    w.Frames(1);
    Character* player = w.Find("Dummy")->GetComponent<Character>();
    player->KillPlayer();
    // The second call must change nothing: the counts below stay at one head and one blood effect.
    player->KillPlayer();  // a rider's blow repeating on the fallen archer
    EXPECT_TRUE(player->isDead);
    EXPECT_EQ(CountAlive(w.world(), "DummyHead"), 1);
    EXPECT_EQ(CountAlive(w.world(), "BloodHead"), 1);
    EXPECT_EQ(CountAlive(w.world(), "HeadshotText"), 0);
}

TEST_F(Fighter, DeathMakesARagdollOnTheDeadLayerAndPushesTheStruckPart) {
    // Set before the strike, since the push at death is worked out from the arrow's velocity at
    // that time.
    arrow->gameObject().GetComponent<Rigidbody>()->SetVelocity({0, 0, 20});
    w.Frames(1);
    combat_test::Strike(w, "Dummy/UpLeg_L", 50, arrow);
    ASSERT_TRUE(dummy->isDead);
    for (const CharacterBody& b : dummy->CharacterBodies) {
        EXPECT_FALSE(b.part->GetComponent<Rigidbody>()->isKinematic) << b.part->name;
    }
    // Walks the dummy and all its descendants with a stack of its own. The layer has to reach
    // objects that are not body parts too, which the loop above does not visit.
    std::vector<const Transform*> stack{&dummy->transform()};
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        EXPECT_EQ(t->gameObject().layer, Character::kDeadBodyLayer) << t->gameObject().Path();
        for (const Transform* c : t->children()) stack.push_back(c);
    }
    // The arrow's velocity × 50 as a force for one step: the struck leg leads the fall along +z.
    w.Frames(1);
    const float struck = w.Find("Dummy/UpLeg_L")->GetComponent<Rigidbody>()->velocity().z;
    // Read after a single frame, while the push still shows in the struck leg more than in the
    // rest.
    EXPECT_GT(struck, 5.f);
    for (const CharacterBody& b : dummy->CharacterBodies) {
        if (b.part->name != "UpLeg_L") {
            // The other parts may be moving as well; they only have to be slower than the struck
            // one.
            EXPECT_LT(b.part->GetComponent<Rigidbody>()->velocity().z, struck) << b.part->name;
        }
    }
}

TEST_F(Fighter, PainAndDeathSoundsAndTheTargetIsReleasedAtDeath) {
    auto* audio = Audio::Recording();
    ASSERT_NE(audio, nullptr);
    // Drops whatever was played while the scene started, so the count below belongs to this hit
    // alone.
    audio->Clear();
    combat_test::Strike(w, "Dummy/Body", 5, arrow);
    auto plays = audio->Plays();
    ASSERT_EQ(plays.size(), 1u);
    // Tests only how the clip's name begins, so any clip whose name starts with "pain" will do.
    EXPECT_EQ(plays[0].clip.rfind("pain", 0), 0u) << plays[0].clip;
    EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);

    // A selected fighter's death clears the selection.
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Selection", "components": [{"type": "SelectedEnemy"}]}]})"), "");
    // The second Build adds to the world and does not replace it: dummy and arrow from SetUp are
    // still in use here and below.
    SelectedEnemy::Instance->character = dummy;
    audio->Clear();
    combat_test::Strike(w, "Dummy/Body", 50, arrow);
    EXPECT_FALSE(SelectedEnemy::Instance->character);
    plays = audio->Plays();
    // Exactly one sound also shows that a fatal hit plays the death clip in place of the pain
    // clip, not after it.
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip.rfind("death", 0), 0u) << plays[0].clip;
    EXPECT_FLOAT_EQ(plays[0].volume, 0.8f);
}

}  // namespace
