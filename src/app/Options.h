#pragma once
// The command line of `archery`.
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct RunOptions {
    bool headless = false;
    std::string scene = "Init";
    std::optional<long long> frames;  // headless: frames to run; screenshot: the frame to render
    uint64_t seed = 1;
    bool seedGiven = false;
    std::string dataDir;
    std::string dataUrl;
    std::string saveDir;
    std::string script;
    std::string dumpState;
    std::string screenshot;
    std::string record;
    std::string language;
    float frameTime = 1.f / 60.f;
    int width = 1280;
    int height = 720;
    bool saveShow = false;  // `archery save show`
    std::string autoplay;   // the bot's skill; empty: a person plays
    int runs = 1;           // autoplay runs
    std::string csv;        // autoplay: the stage rows' file
    double maxMinutes = 60; // autoplay: game minutes a run may take
};

// Parses argv. Returns an exit code to stop with (0 after --help), or nothing to run.
std::optional<int> ParseOptions(int argc, char** argv, RunOptions& out);

}  // namespace app
