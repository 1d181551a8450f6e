#pragma once
// Scripted runs: a scenario file (JSON) drives the game from outside, with the
// same seed and frame times every time. See docs/scripted-runs.md.
//
//   { "seed": 7, "scene": "Test", "saveDir": "out/save", "frameTime": 0.016667,
//     "steps": [ {"frames": 10},
//                {"touch": {"finger": 0, "phase": "Began", "position": [640, 360]}},
//                {"seconds": 0.5},
//                {"dump": "out/state.json"} ] }
#include "platform/input/Input.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Bounds of a step: far beyond any test or replay, short of a run that never ends.
constexpr long long kMaxStepFrames = 100'000'000;
constexpr double kMaxStepSeconds = 1'000'000;
constexpr long long kMaxFinger = 1000;

struct ScenarioStep {
    enum class Kind { Frames, Seconds, Touch, Dump, Log, LoadScene };
    Kind kind = Kind::Frames;
    long long frames = 0;
    double seconds = 0;
    platform::Touch touch;
    std::string text;  // dump path, log line, scene name
};

struct Scenario {
    std::optional<uint64_t> seed;
    std::string scene = "Init";
    std::string saveDir;
    std::optional<float> frameTime;
    std::vector<ScenarioStep> steps;
};

// Reads a scenario; false with a message naming the file and the step.
bool LoadScenario(const std::string& path, Scenario& out, std::string& error);
// Writes one (recorded replays).
bool SaveScenario(const std::string& path, const Scenario& s, std::string& error);

}  // namespace app
