#pragma once
// Builds a world with every engine module, in the backends of the chosen mode:
// real ones for the window, null and recording ones for headless runs and tests.
#include "platform/core/World.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

struct EngineOptions {
    bool headless = true;
    int screenWidth = 1280;
    int screenHeight = 720;
    uint64_t seed = 1;
    std::string dataDir;  // empty: keep the current data folder
    std::string dataUrl;  // --data-url: where fetched files (the language files) come from; empty: the data folder
    std::string saveDir;  // empty: the default save folder
    std::string language; // --language: a locale or language name; empty: the system's locale
};

class Engine {
public:
    // Resets every process-wide thing (seed, caches, single instances) and builds a world.
    static std::unique_ptr<World> CreateWorld(const EngineOptions& options);
    static const EngineOptions& Options();

    // Adds a module to every world made from now on. Modules run in `order`
    // (lower first) within each frame step; input is 100, scenes 900.
    // Registered from static initialisers in the module's own .cpp:
    //     static const bool registered = Engine::AddModuleFactory(200, [](const EngineOptions&) {
    //         return std::make_unique<PhysicsWorld>(); });
    static bool AddModuleFactory(int order, std::function<std::unique_ptr<Module>(const EngineOptions&)> make);

    // Run once by CreateWorld after the modules exist and before any scene
    // (the game loads its saved record here). Registered from static initialisers.
    static bool AddStartupHook(std::function<void()> hook);
    // Run by CreateWorld before anything else, to clear single instances and static state.
    static bool AddResetHook(std::function<void()> hook);
};

}  // namespace platform
