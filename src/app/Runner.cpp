#include "app/Runner.h"

#include "app/Scenario.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/StateDump.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace app {

namespace fs = std::filesystem;
using namespace platform;

bool WriteTextFile(const std::string& path, const std::string& text, std::string& error) {
    std::error_code ec;
    const fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    out << text;
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

namespace {

EngineOptions EngineFrom(const RunOptions& o, uint64_t seed, const std::string& saveDir) {
    EngineOptions e;
    e.headless = true;
    e.seed = seed;
    e.screenWidth = o.width;
    e.screenHeight = o.height;
    e.dataDir = o.dataDir;
    e.saveDir = saveDir;
    return e;
}

// Loads the first scene; a fault in its data ends the run with code 2.
bool StartScene(const std::string& scene, int& exitCode) {
    std::string error;
    if (SceneManager::LoadNow(scene, error)) return true;
    std::fprintf(stderr, "error: %s\n", error.c_str());
    exitCode = 2;
    return false;
}

void PrintSummary(const World& world, long long frames) {
    size_t shown = 0, components = 0;
    for (const auto& o : world.objects()) {
        if (o->activeInHierarchy()) ++shown;
        components += o->components().size();
    }
    std::printf("scene \"%s\": %lld frames, %.2f s of game time, %zu objects (%zu shown), %zu components, "
                "%zu routines running\n",
                SceneManager::GetActiveSceneName().c_str(), frames, world.clock().time, world.objects().size(), shown,
                components, world.RoutineCount());
}

bool Dump(const World& world, const std::string& path) {
    std::string error;
    if (!WriteTextFile(path, data::DumpState(world), error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return false;
    }
    std::printf("state written to %s\n", path.c_str());
    return true;
}

}  // namespace

int RunHeadless(const RunOptions& o) {
    auto world = Engine::CreateWorld(EngineFrom(o, o.seed, o.saveDir));
    int code = 0;
    if (!StartScene(o.scene, code)) return code;
    const long long frames = o.frames.value_or(600);
    for (long long i = 0; i < frames && world->exitCode() == 0; ++i) world->Frame(o.frameTime);
    PrintSummary(*world, frames);
    if (!o.dumpState.empty() && !Dump(*world, o.dumpState)) return 1;
    if (world->exitCode() != 0) {
        std::fprintf(stderr, "error: %s\n", world->failure().c_str());
        return world->exitCode();
    }
    return 0;
}

int RunScript(const RunOptions& o) {
    Scenario s;
    std::string error;
    if (!LoadScenario(o.script, s, error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 2;
    }
    // The command line wins over the file.
    const uint64_t seed = o.seedGiven ? o.seed : s.seed.value_or(o.seed);
    const std::string saveDir = !o.saveDir.empty() ? o.saveDir : s.saveDir;
    const float dt = s.frameTime.value_or(o.frameTime);
    auto world = Engine::CreateWorld(EngineFrom(o, seed, saveDir));
    int code = 0;
    if (!StartScene(s.scene, code)) return code;
    long long frames = 0;
    auto run = [&](long long n) {
        for (long long i = 0; i < n && world->exitCode() == 0; ++i, ++frames) world->Frame(dt);
    };
    for (const ScenarioStep& step : s.steps) {
        switch (step.kind) {
            case ScenarioStep::Kind::Frames: run(step.frames); break;
            case ScenarioStep::Kind::Seconds: run(static_cast<long long>(std::ceil(step.seconds / dt - 1e-6))); break;
            case ScenarioStep::Kind::Touch: Input::Feed(step.touch.fingerId, step.touch.phase, step.touch.position); break;
            case ScenarioStep::Kind::Dump:
                if (!Dump(*world, step.text)) return 1;
                break;
            case ScenarioStep::Kind::Log: std::printf("%s\n", step.text.c_str()); break;
            case ScenarioStep::Kind::LoadScene: SceneManager::LoadScene(step.text); break;
        }
    }
    PrintSummary(*world, frames);
    if (!o.dumpState.empty() && !Dump(*world, o.dumpState)) return 1;
    if (world->exitCode() != 0) {
        std::fprintf(stderr, "error: %s\n", world->failure().c_str());
        return world->exitCode();
    }
    return 0;
}

}  // namespace app
