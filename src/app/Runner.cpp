/*
 * Runs the game without a display and turns the way it went into an exit code. RunHeadless and
 * RunScript follow the same path: check the output files, start a Session, run its frames, then
 * end through Finish, which prints a summary, writes the state dump and settles the code. The
 * output check comes before the Session is built, so a bad path is reported before any frame is
 * spent. The file helpers here also report through an error string, and the callers decide whether
 * to print it.
 */
#include "app/Runner.h"

#include "app/ExitCode.h"
#include "app/Scenario.h"
#include "app/Session.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/Prefs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace app {

namespace fs = std::filesystem;
using namespace platform;

bool WriteTextFile(const std::string& path, const std::string& text, std::string& error) {
    std::error_code ec;
    const fs::path p(path);
    // A failure to make the folder is not reported here: opening the file then fails and gives the
    // message.
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    out << text;
    out.close();
    // The text may still sit in the stream's buffer until close, so a full disk can show up only
    // now.
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool CheckWritable(const std::string& path, std::string& error) {
    std::error_code ec;
    const fs::path p(path);
    // Asked before the open below, because O_CREAT makes the file and the answer would then be yes
    // for a new one too.
    const bool existed = fs::exists(p, ec);
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    // Opened as the real write will open it, but without truncating what is there.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    // With O_NONBLOCK, a named pipe that nobody reads fails here at once instead of holding the
    // program in open.
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    // Only a file this check created is removed; a folder made for it stays.
    if (!existed) ::unlink(path.c_str());
    return true;
}

bool CheckOutputs(const std::vector<std::string>& extra, const Scenario* scenario) {
    std::vector<std::string> paths;
    for (const std::string& e : extra)
        if (!e.empty()) paths.push_back(e);
    if (scenario)
        for (const ScenarioStep& step : scenario->steps)
            if (step.kind == ScenarioStep::Kind::Dump) paths.push_back(step.text);
    for (const std::string& path : paths) {
        std::string error;
        if (!CheckWritable(path, error)) {
            std::fprintf(stderr, "error: %s\n", error.c_str());
            return false;
        }
    }
    return true;
}

int EndOfRunWithDump(Session& session, const std::string& dumpState) {
    std::string error;
    // The usage code is only a proposal: EndOfRun replaces it when the world itself has failed.
    if (!dumpState.empty() && !session.Dump(dumpState, error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return EndOfRun(session.world(), kExitUsage);
    }
    return EndOfRun(session.world(), kExitDone);
}

int EndOfRun(const World& world, int code) {
    if (world.exitCode() != 0) {
        std::fprintf(stderr, "error: %s\n", world.failure().c_str());
        code = world.exitCode();
    }
    if (const std::string& unsaved = Prefs::Unsaved(); !unsaved.empty()) {
        // Standard output is buffered, so it is flushed first to keep this message after the
        // summary when both go to one place.
        std::fflush(stdout);
        std::fprintf(stderr, "progress was not saved: %s\n", unsaved.c_str());
        // An earlier failure keeps its code: 0 becomes 3 here, while 1 or 2 stays.
        if (code == kExitDone) code = kExitNotSaved;
    }
    return code;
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
    return EndOfRunWithDump(session, o.dumpState);
}

}  // namespace

int RunHeadless(const RunOptions& o) {
    if (!CheckOutputs({o.dumpState}, nullptr)) return kExitUsage;
    Session session(o, true);
    int code = 0;
    if (!session.Start(o.scene, o.seed, o.saveDir, code)) return code;
    // Without --frames, 600 frames run; at the default 1/60 s each, that is 10 seconds of frame
    // time.
    const long long frames = o.frames.value_or(600);
    // A failed world ends the loop early, but Finish still prints the summary and writes the dump
    // of the state it stopped in.
    for (long long i = 0; i < frames && session.world().exitCode() == 0; ++i) session.Frame(o.frameTime);
    return Finish(session, o);
}

int RunScript(const RunOptions& o) {
    ScriptPlan plan;
    if (!LoadScriptPlan(o, plan)) return kExitBadData;
    if (!CheckOutputs({o.dumpState}, &plan.scenario)) return kExitUsage;
    RunOptions so = o;
    so.frameTime = plan.frameTime;
    Session session(so, true);
    int code = 0;
    if (!session.Start(plan.scenario.scene, plan.seed, plan.saveDir, code)) return code;
    std::string error;
    // --frames limits a headless script as it does a screenshot run.
    if (!session.Play(plan.scenario, plan.frameTime, o.frames.value_or(-1), error)) {
        // A dump step that could not be written ends the run without the summary and without the
        // --dump-state file.
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return EndOfRun(session.world(), kExitUsage);
    }
    return Finish(session, o);
}

}  // namespace app
