// Tweens: lifetime with their targets, clocks, the shake's return, easing and delay.
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace platform;
using testing_support::TestWorld;

namespace {

// A component with a plain value, standing in for a widget colour or a shader factor.
struct Holder : Component {
    float factor = 0;
    Color color{1, 1, 1, 1};
};

// Each TEST_F gets a fresh world, but the cases looped over inside one test share it, and its
// clock runs on from case to case. A frame lasts 1/60 s here, so 15 frames make a quarter of a
// second.
class TweenTest : public ::testing::Test {
protected:
    TestWorld w;
    GameObject* Make(const std::string& name) { return w.world().CreateObject(name); }
};

TEST_F(TweenTest, EndsSilentlyWithItsDestroyedTarget) {
    struct Case {
        const char* name;
        // When true, only the Holder goes and its object lives on, which shows that the tween
        // follows the component it was given and not just the object.
        bool destroyComponentOnly;
        std::function<Tween(GameObject&, Holder&)> make;
    };
    const std::vector<Case> cases = {
        {"shake", false, [](GameObject& go, Holder&) { return Tween::ShakeScale(go.transform, 1); }},
        {"move", false, [](GameObject& go, Holder&) { return Tween::Move(go.transform, {0, 5, 0}, 1); }},
        {"colour of a component", true,
         [](GameObject&, Holder& h) {
             // The getter and setter refer straight to the Holder, so a single step after its
             // destruction would touch freed memory. The tween has to end before that.
             return Tween::ColorTo(h, [&h] { return h.color; }, [&h](const Color& c) { h.color = c; }, {1, 0, 0, 1}, 1);
         }},
        {"factor of a component", true,
         [](GameObject&, Holder& h) { return Tween::To(h, [&h] { return h.factor; }, [&h](float f) { h.factor = f; }, 1, 1); }},
        {"sequence holding a move", false,
         [](GameObject& go, Holder&) {
             return Sequence::New().AppendInterval(0.1f).Append(Tween::Move(go.transform, {0, 5, 0}, 1)).AppendCallback([] {});
         }},
        {"delayed call linked to the object", false,
         [](GameObject& go, Holder&) { return Tween::DelayedCall(1, [] {}).SetLink(go); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = Make(c.name);
        Holder* h = go->AddComponent<Holder>();
        bool completed = false;
        Tween t = c.make(*go, *h);
        t.OnComplete([&completed] { completed = true; });
        // At 0.25 s the 1 s tweens are under way, and the sequence has passed its 0.1 s interval
        // and is inside the move, so the target dies while it is being driven.
        w.Frames(15);
        ASSERT_TRUE(t.IsActive());
        if (c.destroyComponentOnly) Destroy(h);
        else Destroy(go);
        w.Frames(1);  // destroyed and freed at the end of this frame
        EXPECT_FALSE(t.IsActive());
        // Longer than the longest case, the 1.1 s sequence, so a completion that was merely
        // delayed would show up here.
        w.Seconds(1.5);
        EXPECT_FALSE(completed);
    }
}

TEST_F(TweenTest, DelayedCallsCountTheirOwnClockAndOutliveTheirScheduler) {
    // A boss schedules the victory from its own update and destroys itself in the
    // same frame: free calls outlive it (they reach nothing of it).
    struct Boss : Component {
        std::vector<std::string>* ran = nullptr;
        void OnUpdate() override {
            // The calls capture this copy of the pointer and not the Boss, which is gone long
            // before they run. The log itself belongs to the test and outlives both.
            std::vector<std::string>* log = ran;
            Tween::DelayedCall(0.5f, [log] { log->push_back("real"); }, true);
            Tween::DelayedCall(0.5f, [log] { log->push_back("game"); }, false);
            Destroy(&gameObject());
        }
    };
    std::vector<std::string> ran;
    Make("Boss")->AddComponent<Boss>()->ran = &ran;
    w.Frames(1);
    ASSERT_EQ(w.Find("Boss"), nullptr);
    // From here only the real clock advances. The call made with true is due after 0.5 s of it,
    // between the checks at 0.45 s and 0.55 s; the other one waits.
    Time::SetTimeScale(0);
    w.Seconds(0.45);
    EXPECT_TRUE(ran.empty());
    w.Seconds(0.1);
    EXPECT_EQ(ran, std::vector<std::string>{"real"});
    w.Seconds(2);
    EXPECT_EQ(ran, std::vector<std::string>{"real"}) << "game time is stopped";
    // The 2.55 s spent at scale 0 count for nothing: the game call still needs nearly its full 0.5
    // s, so it is absent after 0.45 s and present after 0.55 s.
    Time::SetTimeScale(1);
    w.Seconds(0.45);
    EXPECT_EQ(ran.size(), 1u);
    w.Seconds(0.1);
    EXPECT_EQ(ran, (std::vector<std::string>{"real", "game"}));
}

TEST_F(TweenTest, DelayedCallEndsInTheSameFrameAsInvoke) {
    // The engine's two delayed-call paths must agree to the frame, also for calls
    // scheduled from a frame update (a zero delay means the next frame for both).
    struct Caller : Component {
        float delay = 0;
        // The -1 marks a call that has not run. Without the check for a frame above 0, two calls
        // that both never ran would compare as equal.
        long long tweenFrame = -1, invokeFrame = -1;
        bool scheduled = false;
        void OnUpdate() override {
            if (scheduled) return;
            // Both calls must be scheduled once and in the same update, or their frames could not
            // be compared.
            scheduled = true;
            Tween::DelayedCall(delay, [this] { tweenFrame = Time::frameCount(); });
            Invoke([this] { invokeFrame = Time::frameCount(); }, delay);
        }
    };
    for (float delay : {0.f, 0.5f, 1.f}) {
        SCOPED_TRACE(delay);
        Caller* c = Make("Caller")->AddComponent<Caller>();
        c->delay = delay;
        w.Seconds(delay + 0.2);
        EXPECT_GT(c->tweenFrame, 0);
        EXPECT_EQ(c->tweenFrame, c->invokeFrame);
    }
}

TEST_F(TweenTest, ShakeJittersAroundTheStartAndReturnsExactlyToIt) {
    struct Case {
        const char* name;
        Vector3 start;
        Vector3 strength;
        bool fadeOut;
    };
    const std::vector<Case> cases = {
        {"uniform, fading", {1, 1, 1}, {1, 1, 1}, true},
        {"odd start, steady", {2, 0.5f, 3}, {0.4f, 0.4f, 0.4f}, false},
        {"flat strength", {1, 1, 1}, {0.5f, 0.5f, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = Make(c.name);
        go->transform.SetLocalScale(c.start);
        bool completed = false;
        Tween::ShakeScale(go->transform, 1, c.strength, 10, 90, c.fadeOut).OnComplete([&] { completed = true; });
        // Each jitter is a unit direction scaled per axis, so no axis leaves its own strength.
        const float strength = std::max({c.strength.x, c.strength.y, c.strength.z});
        float maxAll = 0, maxLastQuarter = 0;
        // Stops one frame short of the 60 that make up the 1 s shake, so that the last step can be
        // checked on its own below.
        for (int f = 1; f < 60; ++f) {
            w.Frames(1);
            const Vector3 d = go->transform.localScale() - c.start;
            for (int k = 0; k < 3; ++k) EXPECT_LE(std::abs(d[k]), c.strength[k] + 1e-4f);
            if (c.strength.z == 0) {
                EXPECT_EQ(d.z, 0);
            }
            maxAll = std::max(maxAll, glm::length(d));
            // Frame 45 of 60 is where the last quarter begins.
            if (f >= 45) maxLastQuarter = std::max(maxLastQuarter, glm::length(d));
        }
        EXPECT_GT(maxAll, 0.5f * strength) << "it must visibly jitter";
        // A fading shake must have shrunk well below its strength by now. A steady one keeps its
        // full length: with 0.4 on each axis a unit direction gives a jitter 0.4 long, above the
        // 0.36 asked for.
        if (c.fadeOut) {
            EXPECT_LT(maxLastQuarter, 0.3f * strength);
        } else {
            EXPECT_GT(maxLastQuarter, 0.9f * strength);
        }
        EXPECT_FALSE(completed);
        w.Frames(1);
        EXPECT_TRUE(completed);
        EXPECT_EQ(go->transform.localScale(), c.start);  // exactly, not nearly
    }
}

TEST_F(TweenTest, EasesDelaysAndReadsStartValuesWhenItStarts) {
    struct Case {
        Ease ease;
        // For OutQuad this is 1 - 0.5 * 0.5 = 0.75, for InQuad 0.5 * 0.5 = 0.25.
        float atHalf;  // progress at half the duration
    };
    for (const Case& c : {Case{Ease::Linear, 0.5f}, Case{Ease::OutQuad, 0.75f}, Case{Ease::InQuad, 0.25f}}) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        GameObject* go = Make("Mover");
        go->transform.SetPosition({0, 0, 0});
        Tween::MoveY(go->transform, 4, 1).SetEase(c.ease).SetDelay(0.5f);
        w.Seconds(0.25);
        EXPECT_EQ(go->transform.position().y, 0) << "still in its delay";
        go->transform.SetPosition({7, 2, 0});  // moved during the delay: the tween starts from here
        // The first 0.25 s use up the rest of the delay, the other 0.5 s are half of the 1 s move.
        w.Seconds(0.25 + 0.5);
        // The way from 2 to 4 gives 3.5 for OutQuad. Had the start been read when the tween was
        // created, at y 0, it would be 3.
        EXPECT_NEAR(go->transform.position().y, 2 + 2 * c.atHalf, 1e-3);
        EXPECT_EQ(go->transform.position().x, 7) << "MoveY leaves the other axes alone";
        w.Seconds(0.6);
        EXPECT_EQ(go->transform.position().y, 4);
    }
}

TEST_F(TweenTest, MovesAndValuesLandExactlyOnTheirGoals) {
    GameObject* parent = Make("Parent");
    parent->transform.SetPosition({10, 0, 0});
    GameObject* child = Make("Child");
    child->transform.SetParent(&parent->transform, false);
    GameObject* other = Make("Other");
    Vector3 v{0};
    Color col{};
    float f = 0;
    // The goal is relative to the parent at x 10, so the child ends at x 11 in the world.
    Tween::LocalMove(child->transform, {1, 2, 3}, 0.5f);
    Tween::Move(other->transform, {-1, 0.3f, 9}, 0.7f);
    Tween::Value(Vector3(0), Vector3(1, 2, 3), 0.3f, [&](const Vector3& x) { v = x; });
    Tween::Value(Color{0, 0, 0, 0}, Color{1, 0.63f, 0, 1}, 0.3f, [&](const Color& x) { col = x; });
    Tween::Value(5.f, -5.f, 0.3f, [&](float x) { f = x; });
    // Nine of 18 frames: 5 - 10 * 0.5 = 0. One frame changes the value by about 0.56, so the
    // tolerance of 0.2 would not hide a frame too many or too few.
    w.Seconds(0.15);
    EXPECT_NEAR(f, 0, 0.2f);
    w.Seconds(1);
    EXPECT_EQ(child->transform.localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(child->transform.position(), Vector3(11, 2, 3));
    // Exact equality holds only if the last step sets the goal itself; interpolating up to it
    // could leave a rounding error in values such as 0.3.
    EXPECT_EQ(other->transform.position(), Vector3(-1, 0.3f, 9));
    EXPECT_EQ(v, Vector3(1, 2, 3));
    EXPECT_EQ(col, (Color{1, 0.63f, 0, 1}));
    EXPECT_EQ(f, -5);
}

TEST_F(TweenTest, WidgetColoursGoThereAndBack) {
    // A stage label flashes orange over 1 s and returns to white over 0.5 s; an image fades out.
    Text* label = Make("Stage")->AddComponent<Text>();
    Image* image = Make("Banner")->AddComponent<Image>();
    const Color orange{1, 161 / 255.f, 0, 1}, white{1, 1, 1, 1};
    Sequence::New().Append(Tween::ColorTo(*label, orange, 1)).Append(Tween::ColorTo(*label, white, 0.5f));
    Tween::ColorTo(*image, {1, 1, 1, 0}, 0.5f);
    w.Seconds(0.5);
    EXPECT_NEAR(label->color.g, (1 + orange.g) / 2, 1e-3);
    EXPECT_NEAR(label->color.b, 0.5f, 1e-3);
    EXPECT_EQ(image->color.a, 0);
    w.Seconds(0.5);
    EXPECT_NEAR(label->color.g, orange.g, 1e-4);
    EXPECT_NEAR(label->color.b, orange.b, 1e-4);
    // Half of the 0.5 s way back, so blue has risen from 0 to 0.5. Had the second part read its
    // start when the sequence was built, it would go from white to white and blue would be 1.
    w.Seconds(0.25);
    EXPECT_NEAR(label->color.b, 0.5f, 1e-3) << "the way back starts from orange";
    w.Seconds(0.3);
    EXPECT_EQ(label->color, white);
}

TEST_F(TweenTest, KillSkipsCompletionAndCompleteRunsIt) {
    GameObject* a = Make("A");
    GameObject* b = Make("B");
    std::vector<std::string> calls;
    Tween killed = Tween::Move(a->transform, {0, 9, 0}, 1).OnComplete([&] { calls.push_back("killed"); });
    Tween completed = Tween::Move(b->transform, {0, 9, 0}, 1).OnComplete([&] { calls.push_back("completed"); });
    Tween shake = Tween::ShakeScale(a->transform, 1);
    Tween byTarget = Tween::DelayedCall(1, [&] { calls.push_back("by target"); }).SetLink(*a);
    w.Seconds(0.5);
    const float yAtKill = a->transform.position().y;
    // Kill leaves the object where it is and drops the callback, while Complete jumps to the goal
    // and runs the callback at once.
    killed.Kill();
    completed.Complete();
    EXPECT_EQ(b->transform.position().y, 9);
    // The killed move also had this object as its target but no longer counts, hence 2 and not 3.
    EXPECT_EQ(Tween::KillTweensOf(*a), 2);  // the shake and the linked call
    w.Seconds(1);
    EXPECT_EQ(a->transform.position().y, yAtKill);
    EXPECT_FALSE(shake.IsActive());
    EXPECT_FALSE(byTarget.IsActive());
    EXPECT_EQ(calls, std::vector<std::string>{"completed"});
    // Handles of finished tweens stay safe to use.
    killed.Kill();
    completed.Complete();
    // A callback added to a finished tween runs neither at once nor in a later frame.
    completed.OnComplete([&] { calls.push_back("again"); });
    w.Frames(2);
    EXPECT_EQ(calls, std::vector<std::string>{"completed"});
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndTheOthersRunOn) {
    bool after = false;
    // Both calls fall due in the same frame and the throwing one was scheduled first, so an
    // exception that escaped the tween update would keep the second from running.
    Tween::DelayedCall(0.1f, [] { throw std::runtime_error("boom"); });
    Tween::DelayedCall(0.1f, [&] { after = true; });
    w.Seconds(0.2);
    EXPECT_TRUE(after);
    EXPECT_TRUE(w.Logged("tween callback ended by an exception: boom"));
}

}  // namespace
