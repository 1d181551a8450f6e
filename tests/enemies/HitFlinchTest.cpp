// An enemy's flinch on a hit that hurts: the pose jerks and settles back, and
// nothing the fighter does by its rules (when it shoots, how hard) changes.
#include "enemies/EnemyScene.h"

#include "enemies/HitFlinch.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;
using namespace game;
using namespace enemy_test;
using testing_support::TestWorld;

namespace {

struct Played {
    std::vector<RecordingWeapon::Shot> shots;
    std::vector<Quaternion> spine, head;  // the pose each frame
};

// A goblin hit twice in the body (neither hit kills), 8 s of play; `flinch` switches its flinch on or off.
Played Play(bool flinch) {
    TestWorld w;
    w.Build(Scene(FromTemplate("E", "goblin", "[0, 0, 15]")));
    Enemy& e = EnemyAt(w, "E");
    e.gameObject().GetComponent<HitFlinch>()->enabled = flinch;
    RecordingWeapon& rec = Record(e);
    Played out;
    for (int frame = 0; frame < 8 * 60; ++frame) {
        if (frame == 150 || frame == 200) Strike(w, "E/Spine/Chest/Body", 5);
        w.Frames(1);
        out.spine.push_back(w.Find("E/Spine")->transform.localRotation());
        out.head.push_back(w.Find("E/Spine/Chest/Head")->transform.localRotation());
    }
    out.shots = rec.shots;
    return out;
}

float Degrees(const Quaternion& a, const Quaternion& b) {
    return glm::degrees(2 * std::acos(std::min(1.f, std::abs(glm::dot(a, b)))));
}

TEST(HitFlinch, AHurtingHitJerksThePoseBackAndForthWithoutTouchingTheShots) {
    const Played still = Play(false);
    const Played flinching = Play(true);

    ASSERT_GE(still.shots.size(), 2u);
    ASSERT_EQ(flinching.shots.size(), still.shots.size());
    for (size_t i = 0; i < still.shots.size(); ++i) {
        EXPECT_DOUBLE_EQ(flinching.shots[i].time, still.shots[i].time) << i;
        EXPECT_EQ(flinching.shots[i].velocity, still.shots[i].velocity) << i;
    }

    float peakSpine = 0, peakHead = 0;
    for (int f = 150; f < 170; ++f) {
        peakSpine = std::max(peakSpine, Degrees(flinching.spine[f], still.spine[f]));
        peakHead = std::max(peakHead, Degrees(flinching.head[f], still.head[f]));
    }
    EXPECT_GT(peakSpine, 8) << "the body sways visibly";
    EXPECT_GT(peakHead, 12) << "the head snaps";
    EXPECT_LT(Degrees(flinching.spine[149], still.spine[149]), 1e-3f) << "no flinch before the hit";
    // Settled again before the second hit, and at the end: no lean left behind.
    for (int f : {195, 479}) {
        EXPECT_LT(Degrees(flinching.spine[f], still.spine[f]), 0.05f) << f;
        EXPECT_LT(Degrees(flinching.head[f], still.head[f]), 0.05f) << f;
    }
}

TEST(HitFlinch, NoFlinchForAKillingHitNorForAFrozenEnemy) {
    for (bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "frozen" : "killed");
        TestWorld w;
        ASSERT_EQ(w.Build(Scene(FromTemplate("E", "goblin", "[0, 0, 15]"))), "");
        w.Frames(2);
        Enemy& e = EnemyAt(w, "E");
        if (frozen) e.isStan = true;
        Strike(w, "E/Spine/Chest/Body", frozen ? 5 : 1000);
        w.Frames(3);
        EXPECT_FALSE(e.gameObject().GetComponent<HitFlinch>()->flinching());
    }
}

}  // namespace
