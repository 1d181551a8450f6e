#include "app/Session.h"

#include "app/Runner.h"
#include "platform/data/StateDump.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"

#include <cmath>
#include <cstdio>

namespace app {

using namespace platform;

bool LoadScriptPlan(const RunOptions& o, ScriptPlan& plan) {
    std::string error;
    if (!LoadScenario(o.script, plan.scenario, error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return false;
    }
    plan.seed = o.seedGiven ? o.seed : plan.scenario.seed.value_or(o.seed);
    plan.saveDir = !o.saveDir.empty() ? o.saveDir : plan.scenario.saveDir;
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
    e.saveDir = saveDir;
    e.language = options_.language;
    world_ = Engine::CreateWorld(e);
    if (recording_) {
        scenario_.seed = seed;
        scenario_.scene = scene;
        scenario_.frameTime = options_.frameTime;
    }
    std::string error;
    if (SceneManager::LoadNow(scene, error)) return true;
    std::fprintf(stderr, "error: %s\n", error.c_str());
    exitCode = 2;
    return false;
}

void Session::Record(const std::string& path) {
    recording_ = true;
    recordPath_ = path;
}

void Session::Touch(int finger, TouchPhase phase, const Vector2& position) {
    Input::Feed(finger, phase, position);
    if (!recording_) return;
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
    world_->Frame(recording_ ? options_.frameTime : realSeconds);
    ++frames_;
    if (recording_) ++pendingFrames_;
}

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
    if (!recording_) return true;
    return SaveScenario(recordPath_, Recorded(), error);
}

bool Session::Play(const Scenario& scenario, float frameTime, long long frameLimit, std::string& error) {
    auto run = [&](long long n) {
        for (long long i = 0; i < n && world_->exitCode() == 0 && (frameLimit < 0 || frames_ < frameLimit); ++i)
            Frame(frameTime);
    };
    for (const ScenarioStep& step : scenario.steps) {
        if (frameLimit >= 0 && frames_ >= frameLimit) break;
        switch (step.kind) {
            case ScenarioStep::Kind::Frames: run(step.frames); break;
            case ScenarioStep::Kind::Seconds: run(static_cast<long long>(std::ceil(step.seconds / frameTime - 1e-6))); break;
            case ScenarioStep::Kind::Touch: Touch(step.touch.fingerId, step.touch.phase, step.touch.position); break;
            case ScenarioStep::Kind::Dump:
                if (!Dump(step.text, error)) return false;
                break;
            case ScenarioStep::Kind::Log: std::printf("%s\n", step.text.c_str()); break;
            case ScenarioStep::Kind::LoadScene: SceneManager::LoadScene(step.text); break;
        }
    }
    return true;
}

bool Session::Dump(const std::string& path, std::string& error) const {
    if (!WriteTextFile(path, data::DumpState(*world_), error)) return false;
    std::printf("state written to %s\n", path.c_str());
    return true;
}

}  // namespace app
