// archery: the game's one binary (windowed, headless, scripted, screenshot).
#include "app/Autoplay.h"
#include "app/ExitCode.h"
#include "app/Options.h"
#include "app/Runner.h"
#include "app/SaveShow.h"
#include "app/Windowed.h"
#include "platform/data/DataDir.h"

#include <cstdio>

int main(int argc, char** argv) {
    app::RunOptions options;
    // The test is whether a code came back, not its value, so a returned 0 also ends the run here.
    if (auto exit = app::ParseOptions(argc, argv, options)) return *exit;
    if (options.saveShow) return app::SaveShow(options);
    // Fills in only an empty folder, so one given in the options stands. It has to come before the
    // run modes below, which receive these options.
    if (options.dataDir.empty()) options.dataDir = platform::data::DataDir::Locate(argv[0]);
    // The bot's headless runs record the first run's touches; everywhere else --record needs the window.
    if (!options.record.empty() && options.autoplay.empty() &&
        (options.headless || !options.script.empty() || !options.screenshot.empty())) {
        std::fprintf(stderr,
                     "error: --record records a windowed session; it cannot go with --headless, --script or --screenshot\n");
        return app::kExitUsage;
    }
    // Tested before the script because RunScreenshot plays the script itself: --script with
    // --screenshot ends up here, not in RunScript.
    if (!options.screenshot.empty()) return app::RunScreenshot(options);
    if (!options.autoplay.empty()) {
        if (!options.script.empty()) {
            std::fprintf(stderr, "error: --autoplay plays by itself; it cannot go with --script\n");
            return app::kExitUsage;
        }
        // Returns before the headless test below, so the bot gets its headless runs too, with that
        // flag still set in the options.
        return app::RunAutoplay(options);
    }
    if (!options.script.empty()) return app::RunScript(options);
    if (!options.headless) return app::RunWindowed(options);
    return app::RunHeadless(options);
}
