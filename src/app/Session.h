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

class Session {
public:
    // `headless` picks the engine's null backends (screenshots, tests) over the real ones.
    Session(const RunOptions& options, bool headless);
    ~Session();

    // Builds the world and loads the first scene; false (with `exitCode` 2 and
    // a message on standard error) when its data is bad.
    bool Start(const std::string& scene, uint64_t seed, const std::string& saveDir, int& exitCode);
    platform::World& world() { return *world_; }

    // Starts recording into a scenario (call before Start's frames run).
    void Record(const std::string& path);
    bool recording() const { return recording_; }
    // Queues a touch for the next frame (and records it).
    void Touch(int finger, platform::TouchPhase phase, const platform::Vector2& position);
    // Runs one frame: `realSeconds` of real time, or the fixed frame time while recording.
    void Frame(float realSeconds);
    long long frames() const { return frames_; }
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
};

}  // namespace app
