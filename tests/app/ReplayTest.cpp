// Recorded replays: a session driven like the window drives it (touches between
// frames of uneven real length) is written as a scenario; played back headless
// it gives the state the session ended in, and the same state every time.
#include "app/Runner.h"
#include "app/Scenario.h"
#include "app/Session.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/data/Registry.h"
#include "platform/data/StateDump.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Folds every touch, the frame times and the random sequence into its fields,
// so any difference between two runs shows in the state dump.
class ReplayProbe : public Component {
public:
    std::string touches;
    double time = 0;
    float drift = 0;
    int frames = 0;
    void OnUpdate() override {
        ++frames;
        time += Time::deltaTime();
        for (const Touch& t : Input::touches()) {
            touches += std::to_string(frames) + ":" + std::to_string(t.fingerId) + ToString(t.phase) + "@" +
                       std::to_string(static_cast<int>(t.position.x)) + "," +
                       std::to_string(static_cast<int>(t.position.y)) + ";";
            drift += Random::Range(0.f, 1.f) * t.position.x;
        }
        drift += Random::Range(0.f, 1.f);
    }
};
ARCHERY_KIND(ReplayProbe) {
    kind.Field("touches", &ReplayProbe::touches)
        .Field("time", &ReplayProbe::time)
        .Field("drift", &ReplayProbe::drift)
        .Field("frames", &ReplayProbe::frames);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class Replay : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("archery-replay-" + std::to_string(rd()));
        fs::create_directories(dir);
        options.dataDir = ARCHERY_TESTS_DIR "/app/data";
        options.saveDir = (dir / "save").string();
        options.seed = 42;
    }
    void TearDown() override { fs::remove_all(dir); }

    int Play(const std::string& scenario, const std::string& dump) {
        app::RunOptions p = options;
        p.script = scenario;
        p.seed = 1;  // not given on the command line: the scenario's seed applies
        p.dumpState = dump;
        return app::RunScript(p);
    }

    fs::path dir;
    app::RunOptions options;
};

TEST_F(Replay, PlaybackReproducesTheRecordedSessionEveryTime) {
    const std::string recording = (dir / "session.json").string();
    std::string liveState;
    {
        app::Session live(options, true);
        live.Record(recording);
        int code = 0;
        ASSERT_TRUE(live.Start("Replay", options.seed, options.saveDir, code));
        // Real frame times of a window: uneven. The recording must not depend on them.
        const float real[] = {0.031f, 0.004f, 0.017f, 0.09f, 0.016f};
        int f = 0;
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) live.Frame(real[f++ % 5]);
        };
        frames(3);
        live.Touch(0, TouchPhase::Began, {640, 360});
        frames(1);
        live.Touch(0, TouchPhase::Moved, {600, 300});
        live.Touch(1, TouchPhase::Began, {100, 100});  // a second finger in the same frame
        frames(2);
        live.Touch(0, TouchPhase::Moved, {580, 250});
        live.Touch(0, TouchPhase::Moved, {560, 200});  // two moves queued: the second waits a frame
        frames(4);
        live.Touch(1, TouchPhase::Ended, {100, 100});
        live.Touch(0, TouchPhase::Ended, {560, 200});
        frames(7);
        liveState = data::DumpState(live.world());
        std::string error;
        ASSERT_TRUE(live.SaveRecording(error)) << error;
    }
    // The session really saw the touches, in frames of the fixed length.
    EXPECT_NE(liveState.find("1Ended"), std::string::npos);
    EXPECT_NE(liveState.find("0Moved@560,200"), std::string::npos);

    app::Scenario s;
    std::string error;
    ASSERT_TRUE(app::LoadScenario(recording, s, error)) << error;
    EXPECT_EQ(s.seed, std::optional<uint64_t>(42));
    EXPECT_EQ(s.scene, "Replay");

    const std::string first = (dir / "first.json").string(), second = (dir / "second.json").string();
    ASSERT_EQ(Play(recording, first), 0);
    ASSERT_EQ(Play(recording, second), 0);
    const std::string a = ReadAll(first), b = ReadAll(second);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, liveState);
}

TEST_F(Replay, AnUnrecordedSessionRunsOnRealFrameTimesAndWritesNothing) {
    app::Session live(options, true);
    int code = 0;
    ASSERT_TRUE(live.Start("Replay", options.seed, options.saveDir, code));
    live.Frame(0.05f);
    live.Frame(0.025f);
    EXPECT_NEAR(Time::time(), 0.075, 1e-6);
    std::string error;
    EXPECT_TRUE(live.SaveRecording(error));
    EXPECT_TRUE(live.Recorded().steps.empty());
    // Nothing on disk but the save store's own file.
    std::vector<std::string> written;
    for (const auto& e : fs::recursive_directory_iterator(dir)) written.push_back(fs::relative(e.path(), dir).string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"save", "save/prefs.json"}));
}

TEST_F(Replay, ABrokenSceneStopsTheSessionWithExitCodeTwo) {
    app::Session live(options, true);
    int code = 0;
    EXPECT_FALSE(live.Start("NoSuchScene", options.seed, options.saveDir, code));
    EXPECT_EQ(code, 2);
}

}  // namespace
