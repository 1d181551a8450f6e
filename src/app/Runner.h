#pragma once
// The run modes of the binary. Each returns the process exit code:
// 0 done, 1 a usage or file error, 2 bad data (scene, template, scenario).
#include "app/Options.h"

namespace app {

// Runs a scene for --frames frames without a display and prints what happened.
int RunHeadless(const RunOptions& options);
// Plays a scenario file (--script) headless.
int RunScript(const RunOptions& options);

// Writes text to a file, making its folder; false with a message.
bool WriteTextFile(const std::string& path, const std::string& text, std::string& error);

}  // namespace app
