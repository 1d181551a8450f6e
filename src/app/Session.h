#pragma once
// One run of the game driven from outside, frame by frame: the windowed loop,
// screenshots and recorded replays share it. With recording on, every touch and
// every frame goes into a scenario that --script plays back headless to the
// same result: a recorded session runs on the fixed frame time (the replay's),
// whatever the real clock says.
#include "app/Options.h"
#include "app/Scenario.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

#include <memory>
#include <string>

namespace app {

// How a scripted run is set up: the command line wins over the scenario file.
struct ScriptPlan {
    Scenario scenario;
    uint64_t seed = 1;
    std::string saveDir;
    float frameTime = 1.f / 60.f;
};
// Reads --script into a plan; false with the message on standard error (bad data: exit code 2).
bool LoadScriptPlan(const RunOptions& options, ScriptPlan& plan);

class Session {
public:
    // `headless` picks the engine's null backends (screenshots, tests) over the real ones.
    Session(const RunOptions& options, bool headless);
    ~Session();

    // Builds the world and loads the first scene; false (with `exitCode` 2 and
    // a message on standard error) when its data is bad.
    bool Start(const std::string& scene, uint64_t seed, const std::string& saveDir, int& exitCode);
    platform::World& world() { return *world_; }

    // Shows the player, once, a banner when saves fail (windows and screenshots;
    // headless runs say it in their last line instead).
    void WarnWhenUnsaved() { warnUnsaved_ = true; }
    // Starts recording into a scenario (call before Start's frames run).
    void Record(const std::string& path);
    bool recording() const { return recording_; }
    // Queues a touch for the next frame (and records it).
    void Touch(int finger, platform::TouchPhase phase, const platform::Vector2& position);
    // Runs one frame: `realSeconds` of real time, or the fixed frame time while recording.
    void Frame(float realSeconds);
    long long frames() const { return frames_; }
    // Plays a scenario's steps on the fixed `frameTime`, stopping once `frameLimit`
    // frames have run (< 0: no limit); false with a message when a dump cannot be written.
    bool Play(const Scenario& scenario, float frameTime, long long frameLimit, std::string& error);
    // Writes the state dump to `path` and says so; false with a message.
    bool Dump(const std::string& path, std::string& error) const;
    // The scenario recorded so far.
    Scenario Recorded() const;
    // Writes it to the --record file; false with a message.
    bool SaveRecording(std::string& error) const;

private:
    RunOptions options_;
    bool headless_;
    std::unique_ptr<platform::World> world_;
    bool recording_ = false;
    std::string recordPath_;
    Scenario scenario_;
    long long pendingFrames_ = 0;  // frames since the last recorded touch
    long long frames_ = 0;
    bool warnUnsaved_ = false;
    bool warnedUnsaved_ = false;
};

}  // namespace app
