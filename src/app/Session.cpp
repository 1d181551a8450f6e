/*
 * Drives one run of the game: it builds the world, loads the first scene, and then feeds touches
 * and steps frames. Play works through a scenario with the same Touch and Frame calls that outside
 * callers use, so playback and live play share one path. While recording, those calls also note
 * what happened: frames are counted and turned into a step when a touch arrives. Record has to
 * come before Start, and Start must succeed before frames run, because the other methods use the
 * world it creates.
 */
#include "app/Session.h"

#include "app/ExitCode.h"
#include "app/Runner.h"
#include "app/SaveWarning.h"
#include "platform/data/DataDir.h"
#include "platform/data/StateDump.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/Prefs.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace app {

using namespace platform;

namespace {
// Empty when the data folder has a scene file for `name`, else why not.
std::string MissingScene(const std::string& dataDir, const std::string& name) {
    // The name becomes part of a path, so a slash or ".." is refused to keep the lookup inside the
    // scenes folder.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return "\"" + name + "\" is not a scene name";
    std::string path, error;
    if (!data::DataDir::Resolve(dataDir, "scenes/" + name + ".json", path, error)) return error;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return "no scene \"" + name + "\" (" + path + ")";
    return {};
}
}  // namespace

bool LoadScriptPlan(const RunOptions& o, ScriptPlan& plan) {
    std::string error;
    if (!LoadScenario(o.script, plan.scenario, error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return false;
    }
    // A scene a step asks for is checked now, not when the run gets there
    // (its content is checked when it loads: a fault then fails the run too).
    const std::string dataDir = o.dataDir.empty() ? data::DataDir::Path() : o.dataDir;
    const auto& steps = plan.scenario.steps;
    // The index is kept for the message, which names a step the way LoadScenario does, as in
    // steps[2].
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].kind != ScenarioStep::Kind::LoadScene) continue;
        if (const std::string missing = MissingScene(dataDir, steps[i].text); !missing.empty()) {
            std::fprintf(stderr, "error: %s: steps[%zu]: loadScene: %s\n", o.script.c_str(), i, missing.c_str());
            return false;
        }
    }
    // The seed option has a default of 1, so its value cannot tell whether it was given; seedGiven
    // does. With --seed 5 and 7 in the file the plan gets 5, without the option 7, and with
    // neither 1.
    plan.seed = o.seedGiven ? o.seed : plan.scenario.seed.value_or(o.seed);
    plan.saveDir = !o.saveDir.empty() ? o.saveDir : plan.scenario.saveDir;
    // The file's frame time is taken when it has one; the option fills in otherwise.
    plan.frameTime = plan.scenario.frameTime.value_or(o.frameTime);
    return true;
}

Session::Session(const RunOptions& options, bool headless) : options_(options), headless_(headless) {}
Session::~Session() = default;

bool Session::Start(const std::string& scene, uint64_t seed, const std::string& saveDir, int& exitCode) {
    EngineOptions e;
    e.headless = headless_;
    e.seed = seed;
    e.screenWidth = options_.width;
    e.screenHeight = options_.height;
    e.dataDir = options_.dataDir;
    e.dataUrl = options_.dataUrl;
    e.saveDir = saveDir;
    e.language = options_.language;
    world_ = Engine::CreateWorld(e);
    // A module whose settings are bad data has logged why; nothing runs.
    if (world_->exitCode() != 0) {
        exitCode = world_->exitCode();
        return false;
    }
    // The replay needs the same seed, first scene and frame time, so they are stored before the
    // scene loads and any frame runs.
    if (recording_) {
        scenario_.seed = seed;
        scenario_.scene = scene;
        scenario_.frameTime = options_.frameTime;
    }
    std::string error;
    if (SceneManager::LoadNow(scene, error)) return true;
    std::fprintf(stderr, "error: %s\n", error.c_str());
    exitCode = kExitBadData;
    return false;
}

// Start copies the run's settings into the scenario only if recording is already on, so this call
// has to come first.
void Session::Record(const std::string& path) {
    recording_ = true;
    recordPath_ = path;
}

void Session::Touch(int finger, TouchPhase phase, const Vector2& position) {
    Input::Feed(finger, phase, position);
    if (!recording_) return;
    // The frames run since the last touch must come before this one in the list. For example, 10
    // frames, a touch and 5 more frames give a step of 10, the touch, and a 5 that stays pending.
    // Two touches with no frame between them get no frames step.
    if (pendingFrames_ > 0) {
        ScenarioStep run;
        run.kind = ScenarioStep::Kind::Frames;
        run.frames = pendingFrames_;
        scenario_.steps.push_back(run);
        pendingFrames_ = 0;
    }
    ScenarioStep step;
    step.kind = ScenarioStep::Kind::Touch;
    step.touch = {finger, phase, position};
    scenario_.steps.push_back(step);
}

void Session::Frame(float realSeconds) {
    // Checked before the world steps, so the banner is already there for this frame. The flag is
    // set even if the banner could not be shown, which keeps a failure from being logged again on
    // each frame.
    if (warnUnsaved_ && !warnedUnsaved_ && !Prefs::Unsaved().empty()) {
        warnedUnsaved_ = true;
        SaveWarning::Show();
    }
    // A recording runs on the fixed time because the scenario stores only frame counts, not how
    // long each one took.
    world_->Frame(recording_ ? options_.frameTime : realSeconds);
    ++frames_;
    if (recording_) ++pendingFrames_;
}

// Works on a copy and leaves the pending count alone, so it can be called in mid-run and recording
// goes on unharmed.
Scenario Session::Recorded() const {
    Scenario s = scenario_;
    if (pendingFrames_ > 0) {
        ScenarioStep run;
        run.kind = ScenarioStep::Kind::Frames;
        run.frames = pendingFrames_;
        s.steps.push_back(run);
    }
    return s;
}

bool Session::SaveRecording(std::string& error) const {
    // Nothing to write counts as success, so callers need not ask whether recording is on.
    if (!recording_) return true;
    return SaveScenario(recordPath_, Recorded(), error);
}

// Returns false only for a dump that failed; a failed world ends the steps early and still returns
// true, so callers must look at its exit code. The limit counts all frames of the session: with a
// limit of 100 and steps that run 40, another 60 follow at the end.
bool Session::Play(const Scenario& scenario, float frameTime, long long frameLimit, std::string& error) {
    // A loadScene step's scene loads at the end of the next frame; if it fails
    // its check there, the run stops as bad data, naming the step.
    std::string loadStep;
    auto run = [&](long long n) {
        for (long long i = 0; i < n && world_->exitCode() == 0 && (frameLimit < 0 || frames_ < frameLimit); ++i) {
            Frame(frameTime);
            // Only the first frame after a loadScene step has a load to check; clearing the name
            // below ends the check.
            if (loadStep.empty()) continue;
            if (const std::string failed = SceneManager::LastLoadError(); !failed.empty())
                world_->Fail(2, options_.script + ": " + loadStep + ": loadScene: " + failed);
            loadStep.clear();
        }
    };
    for (size_t index = 0; index < scenario.steps.size() && world_->exitCode() == 0; ++index) {
        const ScenarioStep& step = scenario.steps[index];
        // Once the limit is reached, the remaining steps are skipped whatever their kind, so later
        // touches, logs and dumps do not happen.
        if (frameLimit >= 0 && frames_ >= frameLimit) break;
        switch (step.kind) {
            case ScenarioStep::Kind::Frames: run(step.frames); break;
            // Rounds up to whole frames, less a tiny amount for float error. 0.5 s at 0.02 s gives
            // about 25.0000006, because 0.02 as a float is slightly too small; without the
            // subtraction that would be 26 frames instead of 25.
            case ScenarioStep::Kind::Seconds: run(static_cast<long long>(std::ceil(step.seconds / frameTime - 1e-6))); break;
            case ScenarioStep::Kind::Touch: Touch(step.touch.fingerId, step.touch.phase, step.touch.position); break;
            case ScenarioStep::Kind::Dump:
                if (!Dump(step.text, error)) return false;
                break;
            case ScenarioStep::Kind::Log: std::printf("%s\n", step.text.c_str()); break;
            case ScenarioStep::Kind::LoadScene:
                SceneManager::LoadScene(step.text, false);  // a failure is this run's to report
                // Kept until the next frame has run, since a step may be followed by touches or
                // logs before the load takes place.
                loadStep = "steps[" + std::to_string(index) + "]";
                break;
        }
    }
    // A limit past the script's end plays on to it: a dump and a picture asked for the same frame show the
    // same moment.
    if (frameLimit > frames_) run(frameLimit - frames_);
    return true;
}

bool Session::Dump(const std::string& path, std::string& error) const {
    // The success line is printed only once the file is written and closed.
    if (!WriteTextFile(path, data::DumpState(*world_), error)) return false;
    std::printf("state written to %s\n", path.c_str());
    return true;
}

}  // namespace app
