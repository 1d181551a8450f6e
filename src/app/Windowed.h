#pragma once
// The run modes that draw: the desktop window and screenshots. Both return the
// process exit code (ExitCode.h).
#include "app/Options.h"

#include <functional>

namespace app {

class Session;

// Runs one frame in place of the window's own call: it may touch the session
// first and calls `frame` once; false ends the session (the autoplay bot).
using FrameDriver = std::function<bool(Session& session, const std::function<void()>& frame)>;

// Opens the window and plays until it is closed. Without a display it says so
// and runs headless instead (with a driver it stops instead). With --record the
// session is written as a scenario.
int RunWindowed(const RunOptions& options, const FrameDriver& driver = {});
// Renders frame --frames (of --scene, or of the --script scenario) to the
// --screenshot PNG and exits; needs an X server (xvfb-run is enough).
int RunScreenshot(const RunOptions& options);

// The folder F12 screenshots go to: the save folder (--save-dir, else the store's default).
std::string SaveFolder(const RunOptions& options);

}  // namespace app
