// archery: the game's one binary (windowed, headless, scripted, screenshot).
#include "app/Options.h"
#include "app/Runner.h"
#include "platform/data/DataDir.h"

#include <cstdio>

int main(int argc, char** argv) {
    app::RunOptions options;
    if (auto exit = app::ParseOptions(argc, argv, options)) return *exit;
    if (options.dataDir.empty()) options.dataDir = platform::data::DataDir::Locate(argv[0]);
    if (!options.script.empty()) return app::RunScript(options);
    if (!options.headless) {
        std::fprintf(stderr, "This build has no window yet; running headless.\n");
    }
    return app::RunHeadless(options);
}
