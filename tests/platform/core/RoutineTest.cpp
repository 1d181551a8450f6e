// Timed routines and delayed calls against game time, real time and their owners.
#include "platform/core/Routine.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace platform;
using testing_support::TestWorld;

namespace {

// Runs one routine of a chosen kind and records where it got to.
class Waiter : public Component {
public:
    // Stays 0 until the body runs. In the Wait routines 1 means waiting and 2 means resumed, while
    // Frames counts its resumptions here.
    int stage = 0;
    // Real time at the resumption, in seconds; -1 means the routine has not come back from its
    // wait.
    double resumedAt = -1;
    bool* outlived = nullptr;  // set by the routine after its wait; must never happen for a dead owner

    Routine WaitGame(double s) {
        stage = 1;
        co_await WaitForSeconds(s);
        stage = 2;
        resumedAt = Time::realtimeSinceStartup();
        if (outlived) *outlived = true;
    }
    Routine WaitReal(double s) {
        stage = 1;
        co_await WaitForSecondsRealtime(s);
        stage = 2;
        resumedAt = Time::realtimeSinceStartup();
    }
    Routine WaitFlag(const bool* flag) {
        stage = 1;
        // The predicate holds only a pointer, so the caller's bool has to live for as long as the
        // routine waits.
        co_await WaitUntil([flag] { return *flag; });
        stage = 2;
    }
    // A predicate that owns something (named: see WaitUntil): it lives while the routine waits.
    Routine WaitOwned(std::shared_ptr<bool> flag) {
        stage = 1;
        auto raised = [flag] { return *flag; };
        // Drops the parameter's share, so that the flag lives on through what the predicate
        // captured. Without this the parameter itself would keep it alive, and the weak_ptr check
        // in ConditionAndFrameWaits would prove nothing about the capture.
        flag.reset();
        co_await WaitUntil(raised);
        stage = 2;
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame();
            ++stage;
        }
    }
    Routine Throws() {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
};

// Gives the waiter an object of its own, so destroying or hiding one owner leaves the other
// waiters alone.
Waiter* MakeWaiter(TestWorld& w) { return w.world().CreateObject("Waiter")->AddComponent<Waiter>(); }

TEST(Routines, GameTimeWaitsStopAtTimeScaleZeroRealTimeWaitsDoNot) {
    TestWorld w;
    Waiter* game = MakeWaiter(w);
    Waiter* real = MakeWaiter(w);
    game->StartRoutine(game->WaitGame(1.0));
    real->StartRoutine(real->WaitReal(1.0));
    EXPECT_EQ(game->stage, 1) << "a routine runs to its first wait at once";
    Time::SetTimeScale(0);
    w.Seconds(3);
    EXPECT_EQ(game->stage, 1);
    EXPECT_EQ(real->stage, 2);
    // A wait can end only on a frame, so the resumption may come up to one frame late; the 1e-6
    // covers rounding.
    EXPECT_NEAR(real->resumedAt, 1.0, w.frameTime() + 1e-6);
    Time::SetTimeScale(1);
    // No game time passed during the pause, so the game wait still has its whole second to run.
    w.Seconds(1.0);
    EXPECT_EQ(game->stage, 2);
}

TEST(Routines, WaitOfOneSecondEndsOnTheSixtiethFrame) {
    TestWorld w;
    Waiter* c = MakeWaiter(w);
    c->StartRoutine(c->WaitGame(1.0));
    // At 60 frames a second 59 frames make about 0.983 s, short of the wait. The 60th reaches 1.0
    // s, and rounding in the summed frame times must not push the end to a 61st.
    w.Frames(59);
    EXPECT_EQ(c->stage, 1);
    w.Frames(1);
    EXPECT_EQ(c->stage, 2);
}

TEST(Routines, ConditionAndFrameWaits) {
    TestWorld w;
    Waiter* c = MakeWaiter(w);
    bool flag = false;
    c->StartRoutine(c->WaitFlag(&flag));
    w.Frames(5);
    EXPECT_EQ(c->stage, 1);
    flag = true;
    w.Frames(1);
    EXPECT_EQ(c->stage, 2);

    // One step a frame. (That a wait begun inside a frame skips the rest of
    // it is pinned with the frame order, in LifecycleTest.)
    auto owned = std::make_shared<bool>(false);
    // Watches without owning. The shared_ptr itself is moved into the routine, so the test keeps
    // no share that could hide an early release.
    const std::weak_ptr<bool> watch = owned;
    c->StartRoutine(c->WaitOwned(std::move(owned)));
    w.Frames(2);
    EXPECT_EQ(c->stage, 1);
    ASSERT_FALSE(watch.expired()) << "the waiting predicate keeps what it captured";
    *watch.lock() = true;
    w.Frames(1);
    EXPECT_EQ(c->stage, 2);
    EXPECT_TRUE(watch.expired()) << "and lets go of it once the routine is done";

    Waiter* f = MakeWaiter(w);
    f->StartRoutine(f->Frames(3));
    EXPECT_EQ(f->stage, 0) << "a started routine runs only to its first wait";
    w.Frames(1);
    EXPECT_EQ(f->stage, 1);
    w.Frames(2);
    EXPECT_EQ(f->stage, 3);
}

TEST(Routines, OwnerDestroyedOrHiddenMidWaitNeverResumes) {
    for (bool hide : {false, true}) {
        TestWorld w;
        Waiter* c = MakeWaiter(w);
        // Lives in the test and not in the component, because the owner may be gone by the time it
        // is read.
        bool outlived = false;
        c->outlived = &outlived;
        c->StartRoutine(c->WaitGame(0.5));
        // Ten frames are about 0.17 s of the 0.5 s wait, so the owner goes while its routine is
        // still waiting.
        w.Frames(10);
        if (hide) c->gameObject().SetActive(false);
        else Destroy(&c->gameObject());
        w.Frames(1);
        EXPECT_EQ(w.world().RoutineCount(), 0u) << (hide ? "hidden" : "destroyed");
        // Showing the object again must not revive the routine. The second that follows runs well
        // past the end of the old wait.
        if (hide) c->gameObject().SetActive(true);
        w.Seconds(1);
        EXPECT_FALSE(outlived) << (hide ? "hidden" : "destroyed");
    }
}

TEST(Routines, AThrowingRoutineIsLoggedAndEndedTheGameGoesOn) {
    TestWorld w;
    Waiter* c = MakeWaiter(w);
    c->StartRoutine(c->Throws());
    Waiter* other = MakeWaiter(w);
    other->StartRoutine(other->Frames(2));
    // The exception comes on the first frame and the other routine ends on the second, so by the
    // third neither is left in the world's count.
    w.Frames(3);
    EXPECT_TRUE(w.Logged("routine ended by an exception: boom"));
    EXPECT_EQ(other->stage, 2);
    EXPECT_EQ(w.world().RoutineCount(), 0u);
}

// Starts routines of fresh waiters from its own body and from a WaitUntil
// predicate, so the world's list of routines grows while it runs them.
class Spawner : public Component {
public:
    TestWorld* w = nullptr;
    std::vector<Waiter*> spawned;
    int rounds = 0;
    void Start(int n) {
        for (int i = 0; i < n; ++i) {
            Waiter* x = MakeWaiter(*w);
            // A thousand frames is far more than the test runs, so no spawned routine ends and the
            // final count can include them.
            x->StartRoutine(x->Frames(1000));
            spawned.push_back(x);
        }
    }
    Routine Spawn() {
        for (;;) {
            co_await WaitUntil([this] {
                Start(50);
                return true;
            });
            ++rounds;
            Start(50);
            co_await NextFrame();
        }
    }
};

TEST(Routines, RoutinesStartedWhileOthersRunBeginAtOnceAndResumeFromTheNextFrame) {
    TestWorld w;
    auto* s = w.world().CreateObject("Spawner")->AddComponent<Spawner>();
    s->w = &w;
    s->StartRoutine(s->Spawn());
    w.Frames(3);  // 1: predicate and body start 100; 2: back to the wait; 3: 100 more
    // The body gets past its wait on frames 1 and 3, and either time 50 waiters come from the
    // predicate and 50 from the body. The total of 200 also shows that a wait begun on frame 2
    // does not test its predicate until frame 3.
    EXPECT_EQ(s->rounds, 2);
    ASSERT_EQ(s->spawned.size(), 200u);
    int resumedTwice = 0, notYet = 0;
    for (const Waiter* x : s->spawned) {
        // Waiters from frame 1 resumed on frames 2 and 3, those from frame 3 not yet. Had they
        // also resumed in the frame that started them, the stages would be 3 and 1.
        resumedTwice += x->stage == 2;
        notYet += x->stage == 0;
    }
    EXPECT_EQ(resumedTwice, 100);
    EXPECT_EQ(notYet, 100);
    // The 200 waiters and the spawner's own routine.
    EXPECT_EQ(w.world().RoutineCount(), 201u);
}

TEST(DelayedCalls, OwnedCallsEndWithTheOwnerFreeOnesOutliveIt) {
    TestWorld w;
    Waiter* c = MakeWaiter(w);
    int owned = 0, free = 0;
    c->Invoke([&] { ++owned; }, 0.5f);
    // Added to the world directly, so the call has no owner to end with. The false picks game time
    // and not real time.
    w.world().AddTimer(0.5f, false, [&] { ++free; });
    Destroy(&c->gameObject());
    w.Seconds(1);
    EXPECT_EQ(owned, 0);
    EXPECT_EQ(free, 1);
}

TEST(DelayedCalls, RealTimeCallsRunWhilePaused) {
    TestWorld w;
    int real = 0, game = 0;
    w.world().AddTimer(1.5f, true, [&] { ++real; });
    w.world().AddTimer(1.5f, false, [&] { ++game; });
    Time::SetTimeScale(0);
    w.Seconds(2);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(game, 0);
}

}  // namespace
