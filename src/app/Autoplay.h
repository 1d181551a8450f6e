#pragma once
// `archery --autoplay SKILL`: the bot plays the game from the start-up screen
// through every world it can reach, --runs times (run i with seed --seed + i,
// each on a fresh save), then prints a summary and writes one CSV row per
// stage played. Headless it runs on the fixed frame time as fast as it can; in
// a window it plays one run at the window's pace, to watch.
#include "app/Options.h"

namespace app {

int RunAutoplay(const RunOptions& options);

}  // namespace app
