#pragma once
// The run modes of the binary. Each returns the process exit code (ExitCode.h):
// 0 done, 1 a usage or output error, 2 bad data, 3 progress not saved.
#include "app/Options.h"

#include <string>
#include <vector>

namespace platform {
class World;
}

namespace app {

class Session;

struct Scenario;

// Runs a scene for --frames frames without a display and prints what happened.
int RunHeadless(const RunOptions& options);
// Plays a scenario file (--script) headless.
int RunScript(const RunOptions& options);

// Writes text to a file, making its folder; false with a message.
bool WriteTextFile(const std::string& path, const std::string& text, std::string& error);
// Checks before a run that it will be able to write `path` (making its folder),
// so a long run does not fail only at its end. Leaves no new file behind.
bool CheckWritable(const std::string& path, std::string& error);
// CheckWritable for every file a run writes: `extra` (--dump-state, the PNG,
// the recording; empty ones skipped) and the dump steps of `scenario` (may be
// null). False after printing the first problem.
bool CheckOutputs(const std::vector<std::string>& extra, const Scenario* scenario);
// The end of every run: a failure of the world (bad data met while playing)
// wins over `code`; then, when the store could not write the progress, a last
// line says so and, if nothing else failed, the code is 3.
int EndOfRun(const platform::World& world, int code);
// The same after writing --dump-state when it was given (a dump that cannot be
// written makes it a usage error).
int EndOfRunWithDump(Session& session, const std::string& dumpState);

}  // namespace app
