// Callback order across a loaded scene, and the show/hide rules of OnCreate and OnStart.
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/tween/Tween.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace platform;
using testing_support::TestWorld;

namespace {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Records every callback with its object's name.
class Recorder : public Component {
public:
    std::string label;
    void OnCreate() override { Calls().push_back("create " + label); }
    void OnStart() override { Calls().push_back("start " + label); }
    void OnUpdate() override { Calls().push_back("update " + label); }
    void OnLateUpdate() override { Calls().push_back("late " + label); }
    void OnDestroy() override { Calls().push_back("destroy " + label); }
};
ARCHERY_KIND(Recorder) { kind.Field("label", &Recorder::label); }

// Notes each step of the frame it sees, with the frame's number. Its first
// update starts a routine that waits one frame, a delayed call of no delay
// and a tween, so the next frame shows every step of the frame loop.
class FrameSteps : public Component {
public:
    void OnUpdate() override {
        Note("update");
        if (scheduled) return;
        scheduled = true;
        StartRoutine(WaitAFrame());
        Invoke([this] { Note("delayed call"); }, 0);
        Tween::Value(0.f, 1.f, 1.f, [this](float) { Note("tween"); }).SetLink(gameObject());
    }
    void OnLateUpdate() override { Note("late"); }

private:
    Routine WaitAFrame() {
        Note("routine started");
        co_await NextFrame();
        Note("routine resumed");
    }
    void Note(const std::string& what) { Calls().push_back(std::to_string(Time::frameCount()) + " " + what); }
    bool scheduled = false;
};

// Hides two objects at its first update and shows them again at its third.
class Toggler : public Component {
public:
    Ref<GameObject> first, second;
    void OnUpdate() override {
        Calls().push_back("update T");
        ++updates;
        if (updates == 1 || updates == 3)
            for (GameObject* g : {first.Get(), second.Get()}) g->SetActive(updates == 3);
    }
    int updates = 0;
};
ARCHERY_KIND(Toggler) { kind.Field("first", &Toggler::first).Field("second", &Toggler::second); }

size_t IndexOf(const std::string& call) {
    auto& c = Calls();
    auto it = std::find(c.begin(), c.end(), call);
    return it == c.end() ? std::string::npos : static_cast<size_t>(it - c.begin());
}

int CountOf(const std::string& call) {
    return static_cast<int>(std::count(Calls().begin(), Calls().end(), call));
}

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { Calls().clear(); }
    TestWorld w;
};

TEST_F(Lifecycle, CreateAllBeforeAnyStartAndStartOnceBeforeFirstUpdate) {
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder", "label": "A"}],
         "children": [{"name": "A1", "components": [{"type": "Recorder", "label": "A1"}]}]},
        {"name": "B", "components": [{"type": "Recorder", "label": "B"}]}
    ]})"), "");
    w.Frames(3);
    const size_t lastCreate = std::max({IndexOf("create A"), IndexOf("create A1"), IndexOf("create B")});
    const size_t firstStart = std::min({IndexOf("start A"), IndexOf("start A1"), IndexOf("start B")});
    EXPECT_LT(lastCreate, firstStart);
    for (std::string n : {"A", "A1", "B"}) {
        EXPECT_EQ(CountOf("start " + n), 1) << n;
        EXPECT_EQ(CountOf("update " + n), 3) << n;
        EXPECT_LT(IndexOf("start " + n), IndexOf("update " + n)) << n;
    }
    // Creation order: a frame's updates run A, A1, B, and every late update follows them.
    auto& c = Calls();
    auto firstUpdate = std::find(c.begin(), c.end(), "update A");
    ASSERT_NE(firstUpdate, c.end());
    EXPECT_EQ(*(firstUpdate + 1), "update A1");
    EXPECT_EQ(*(firstUpdate + 2), "update B");
    EXPECT_EQ(*(firstUpdate + 3), "late A");
}

TEST_F(Lifecycle, AFrameRunsUpdateThenRoutinesDelayedCallsTweensThenLateUpdate) {
    w.world().CreateObject("Steps")->AddComponent<FrameSteps>();
    w.Frames(3);
    std::vector<std::string> second;
    for (const std::string& c : Calls())
        if (c.rfind("2 ", 0) == 0) second.push_back(c.substr(2));
    EXPECT_EQ(second, (std::vector<std::string>{"update", "routine resumed", "delayed call", "tween", "late"}));
    // Started from an update, the routine runs to its wait at once and not on in that frame.
    EXPECT_EQ(CountOf("1 routine started"), 1);
    EXPECT_EQ(IndexOf("1 routine started"), IndexOf("1 update") + 1);
    EXPECT_EQ(CountOf("1 routine resumed"), 0);
    EXPECT_EQ(CountOf("1 delayed call"), 0);
}

TEST_F(Lifecycle, HiddenObjectsAreCreatedAndStartedWhenFirstShown) {
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "H", "active": false, "components": [{"type": "Recorder", "label": "H"}]}
    ]})"), "");
    w.Frames(2);
    EXPECT_EQ(CountOf("create H"), 0);
    EXPECT_EQ(CountOf("start H"), 0);
    EXPECT_EQ(CountOf("update H"), 0);
    w.Find("H")->SetActive(true);
    EXPECT_EQ(CountOf("create H"), 1);
    w.Frames(1);
    EXPECT_EQ(CountOf("start H"), 1);
    EXPECT_EQ(CountOf("update H"), 1);
    // Hiding and showing again neither re-creates nor re-starts.
    w.Find("H")->SetActive(false);
    w.Frames(1);
    w.Find("H")->SetActive(true);
    w.Frames(1);
    EXPECT_EQ(CountOf("create H"), 1);
    EXPECT_EQ(CountOf("start H"), 1);
    EXPECT_EQ(CountOf("update H"), 2);
}

TEST_F(Lifecycle, ObjectsHiddenAndShownDuringAPassKeepCreationOrderAndNobodyRunsTwice) {
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "H1", "components": [{"type": "Recorder", "label": "H1"}]},
        {"name": "T", "components": [{"type": "Toggler", "first": "H1", "second": "H2"}]},
        {"name": "H2", "components": [{"type": "Recorder", "label": "H2"}]},
        {"name": "B", "components": [{"type": "Recorder", "label": "B"}]}
    ]})"), "");
    w.Frames(4);
    std::vector<std::string> updates;
    for (const std::string& c : Calls())
        if (c.rfind("update ", 0) == 0) updates.push_back(c.substr(7));
    // Frame 3: T shows both again; H1 comes before T, so its next update is in frame 4.
    EXPECT_EQ(updates, (std::vector<std::string>{"H1", "T", "B",  // T hides H1 and H2
                                                 "T", "B",
                                                 "T", "H2", "B",
                                                 "H1", "T", "H2", "B"}));
}

}  // namespace
