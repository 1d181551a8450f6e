#include "app/Session.h"

#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"

#include <cstdio>

namespace app {

using namespace platform;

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

}  // namespace app
