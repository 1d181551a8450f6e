#include "app/Runner.h"

#include "app/Scenario.h"
#include "app/Session.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"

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

// The end of every headless run: what happened, the --dump-state file, the exit code.
int Finish(Session& session, const RunOptions& o) {
    PrintSummary(session.world(), session.frames());
    std::string error;
    if (!o.dumpState.empty() && !session.Dump(o.dumpState, error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 1;
    }
    if (session.world().exitCode() != 0) {
        std::fprintf(stderr, "error: %s\n", session.world().failure().c_str());
        return session.world().exitCode();
    }
    return 0;
}

}  // namespace

int RunHeadless(const RunOptions& o) {
    Session session(o, true);
    int code = 0;
    if (!session.Start(o.scene, o.seed, o.saveDir, code)) return code;
    const long long frames = o.frames.value_or(600);
    for (long long i = 0; i < frames && session.world().exitCode() == 0; ++i) session.Frame(o.frameTime);
    return Finish(session, o);
}

int RunScript(const RunOptions& o) {
    ScriptPlan plan;
    if (!LoadScriptPlan(o, plan)) return 2;
    RunOptions so = o;
    so.frameTime = plan.frameTime;
    Session session(so, true);
    int code = 0;
    if (!session.Start(plan.scenario.scene, plan.seed, plan.saveDir, code)) return code;
    std::string error;
    if (!session.Play(plan.scenario, plan.frameTime, -1, error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 1;
    }
    return Finish(session, o);
}

}  // namespace app
