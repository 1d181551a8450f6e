// Sequences and scene loads: order of parts and callbacks, chains that restart
// themselves, and which tweens a scene load drops.
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using testing_support::TestWorld;

namespace {

// Runs tweens and sequences in a simulated world and checks what they leave behind: logs of
// callbacks, counters and the positions of moved objects. The tests set up tweens, advance the
// clock by a chosen time, then compare, so the expected values come from adding up the durations.
// Callbacks write into locals held by reference. Scene loads are tested the same way, with tweens
// left half done across the load.
struct Timed {
    std::string what;
    double at;  // game seconds
};

TEST(Sequence, RunsPartsAndCallbacksInTimeLineOrder) {
    // Small frames and one huge frame must give the same order: a frame that
    // jumps over several parts runs them one after the other.
    for (float frame : {1.f / 60.f, 5.f}) {
        SCOPED_TRACE(frame);
        TestWorld::Options o;
        o.frameTime = frame;
        TestWorld w(o);
        GameObject* go = w.world().CreateObject("Label");
        std::vector<Timed> log;
        // The callback reads the clock when it runs, not when it is made. It keeps only the
        // pointer, which stays valid because the names are string literals.
        auto note = [&log](const char* what) { return [&log, what] { log.push_back({what, Time::time()}); }; };
        float joined = -1, joinedAtQuarter = -1;
        Sequence inner = Sequence::New().AppendCallback(note("inner start")).AppendInterval(0.25f).AppendCallback(note("inner end"));
        Sequence::New()
            .Append(Tween::Move(go->transform, {0, 1, 0}, 0.5f).OnComplete(note("move done")))
            .Join(Tween::Value(0.f, 1.f, 0.5f, [&](float v) { joined = v; }))
            .AppendCallback(note("after move"))
            .AppendInterval(0.25f)
            .Append(inner)
            .AppendCallback(note("last"))
            .OnComplete(note("sequence done"));
        // Only small frames can show the middle, since a 5 s frame outlasts the whole 1 s
        // sequence. At 0.25 s the joined value is half through its 0.5 s; queued after the move
        // instead, it would still be -1.
        if (frame < 1) {
            w.Seconds(0.25);
            joinedAtQuarter = joined;
            EXPECT_NEAR(joinedAtQuarter, 0.5f, 0.02f) << "a joined tween starts with the one before it";
        }
        w.Seconds(1.5);
        std::vector<std::string> order;
        for (const Timed& t : log) order.push_back(t.what);
        EXPECT_EQ(order, (std::vector<std::string>{"move done", "after move", "inner start", "inner end", "last",
                                                   "sequence done"}));
        EXPECT_EQ(go->transform.position().y, 1);
        EXPECT_EQ(joined, 1);
        // The move ends at 0.5 s, the interval at 0.75 s and the inner sequence's own 0.25 s at
        // 1.0 s.
        if (frame < 1) {
            ASSERT_EQ(log.size(), 6u);
            EXPECT_NEAR(log[1].at, 0.5, 1e-3);
            EXPECT_NEAR(log[2].at, 0.75, 1e-3);
            EXPECT_NEAR(log[3].at, 1.0, 1e-3);
        }
    }
}

TEST(Sequence, ChainThatRestartsItselfKeepsItsPeriod) {
    // A countdown label blinks: fade out 0.2 s, back in 0.2 s, then start again.
    TestWorld w;
    struct Label : Component {
        Color color{1, 0, 0, 1};
        int cycles = 0;
        bool blinking = true;
        int* calls = nullptr;  // outside the label: still readable once it is gone
        void Blink() {
            // Counted before the blinking check, so that even a call that does nothing more is
            // seen.
            if (calls) ++*calls;
            if (!blinking) return;
            ++cycles;
            const Color start{1, 0, 0, 1};
            auto get = [this] { return color; };
            auto set = [this](const Color& c) { color = c; };
            // Each cycle is a new sequence, started by the last callback of the one before. The
            // fades target the component itself, which ties the chain to its lifetime.
            Sequence::New()
                .Append(Tween::ColorTo(*this, get, set, {start.r, start.g, start.b, 0}, 0.2f))
                .Append(Tween::ColorTo(*this, get, set, start, 0.2f))
                .AppendCallback([this] { Blink(); });
        }
    };
    Label* label = w.world().CreateObject("Timer")->AddComponent<Label>();
    label->Blink();
    w.Seconds(0.2);
    EXPECT_NEAR(label->color.a, 0, 1e-4);
    w.Seconds(1.8);  // 2 s in all: the fifth cycle starts exactly now
    // The direct call is the first cycle; restarts at 0.4, 0.8, 1.2, 1.6 and 2.0 s make six. A
    // frame lost at each restart would push the last one past 2 s.
    EXPECT_EQ(label->cycles, 6);
    // The cycle begun at 2.0 s still plays out; its callback at 2.4 s finds the flag cleared and
    // starts nothing new.
    label->blinking = false;
    w.Seconds(0.5);
    EXPECT_EQ(label->color, (Color{1, 0, 0, 1})) << "it ends on the start colour";
    // Destroying the label ends its chain without calling into it.
    int calls = 0;
    label->calls = &calls;
    label->blinking = true;
    label->Blink();
    w.Frames(3);
    // The chain is still in its first fade here. Its callback would be due at 0.4 s, within the
    // second that follows, and would raise the count to 2.
    Destroy(&label->gameObject());
    w.Seconds(1);
    EXPECT_EQ(calls, 1) << "the chain called into the destroyed label";
}

TEST(Sequence, PartsAlreadyRunningElsewhereAreRefused) {
    TestWorld w;
    GameObject* go = w.world().CreateObject("A");
    Tween move = Tween::Move(go->transform, {0, 1, 0}, 1);
    Sequence first = Sequence::New().Append(move);
    Sequence second = Sequence::New().Append(move).AppendInterval(0.1f);
    bool secondDone = false;
    second.OnComplete([&] { secondDone = true; });
    EXPECT_TRUE(w.Logged("already runs elsewhere"));
    // Enough for the 0.1 s interval but not for the 1 s move, so the second sequence can only be
    // done if it did not take the move in.
    w.Seconds(0.2);
    EXPECT_TRUE(secondDone) << "the second sequence holds only its interval";
    EXPECT_GT(go->transform.position().y, 0);
    EXPECT_LT(go->transform.position().y, 0.5f) << "driven once per frame, by the first sequence";
}

TEST(SceneLoad, DropsFreeTweensAndKeepsThoseOnKeptObjects) {
    TestWorld w;
    GameObject* kept = w.world().CreateObject("Kept");
    DontDestroyOnLoad(*kept);
    GameObject* local = w.world().CreateObject("Local");
    std::vector<std::string> ran;
    auto note = [&ran](const char* what) { return [&ran, what] { ran.push_back(what); }; };
    Tween::DelayedCall(0.5f, note("free call"), true);
    Tween::Value(0.f, 1.f, 0.5f, [](float) {}).OnComplete(note("free value"));
    Tween::DelayedCall(0.5f, note("call linked to kept"), true).SetLink(*kept);
    Tween::DelayedCall(0.5f, note("call linked to local"), true).SetLink(*local);
    Tween::Move(kept->transform, {0, 3, 0}, 0.5f).OnComplete(note("kept move"));
    Tween::Move(local->transform, {0, 3, 0}, 0.5f).OnComplete(note("local move"));
    // The sequence has no link of its own: the shake inside it, aimed at the kept object, carries
    // it over the load, although the load comes during the interval, before the shake starts.
    Sequence::New().AppendInterval(0.5f).Append(Tween::ShakeScale(kept->transform, 0.1f)).OnComplete(note("kept sequence"));
    w.Seconds(0.1);
    w.LoadScene("Init");
    w.Seconds(1);
    // The linked call and the move are due at 0.5 s, the sequence at 0.6 s after its 0.1 s shake.
    EXPECT_EQ(ran, (std::vector<std::string>{"call linked to kept", "kept move", "kept sequence"}));
    EXPECT_EQ(kept->transform.position().y, 3);
    // Calls scheduled in the new scene run as usual.
    Tween::DelayedCall(0.1f, note("new scene"));
    w.Seconds(0.2);
    EXPECT_EQ(ran.back(), "new scene");
}

}  // namespace
