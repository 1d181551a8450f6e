#pragma once
// Shared set-up for benchmarks.
#include "platform/scene/Engine.h"

#include <filesystem>

namespace bench {

// A headless world whose saves go to a scratch folder: benchmarks never touch
// the player's own save folder.
inline platform::EngineOptions Options() {
    platform::EngineOptions o;
    o.saveDir = (std::filesystem::temp_directory_path() / "archery-bench-save").string();
    return o;
}

}  // namespace bench
