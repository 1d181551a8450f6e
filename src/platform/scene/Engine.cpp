/*
 * Builds a World from the options, using hooks and module factories that other code registers
 * beforehand. CreateWorld first resets shared state (options, hooks, random seed, screen, caches),
 * then adds the modules in order, and runs the startup hooks last. The registries outlive each
 * world, so every later world is built from the same registrations.
 */
#include "platform/scene/Engine.h"

#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/data/Asset.h"
#include "platform/data/DataDir.h"
#include "platform/data/Template.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {
// A static inside a function is built on first use, so registering from another file's static
// initializer works whatever order the files are initialized in.
EngineOptions& CurrentOptions() {
    static EngineOptions options;
    return options;
}
std::vector<std::function<void()>>& StartupHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
struct Factory {
    int order;
    std::function<std::unique_ptr<Module>(const EngineOptions&)> make;
};
std::vector<Factory>& Factories() {
    static std::vector<Factory> factories;
    return factories;
}
std::vector<std::function<void()>>& ResetHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
}  // namespace

const EngineOptions& Engine::Options() { return CurrentOptions(); }

bool Engine::AddStartupHook(std::function<void()> hook) {
    StartupHooks().push_back(std::move(hook));
    return true;
}

bool Engine::AddModuleFactory(int order, std::function<std::unique_ptr<Module>(const EngineOptions&)> make) {
    Factories().push_back({order, std::move(make)});
    return true;
}

bool Engine::AddResetHook(std::function<void()> hook) {
    ResetHooks().push_back(std::move(hook));
    return true;
}

std::unique_ptr<World> Engine::CreateWorld(const EngineOptions& options) {
    CurrentOptions() = options;
    // Runs after the options are stored because hooks may read Engine::Options().
    for (auto& hook : ResetHooks()) hook();
    Random::InitState(options.seed);
    Screen::SetSize(options.screenWidth, options.screenHeight);
    if (!options.dataDir.empty()) data::DataDir::SetPath(options.dataDir);
    data::ClearTemplateCache();
    data::ClearAssetCache();

    auto world = std::make_unique<World>();
    // Module order is hook order within each frame step.
    std::vector<Factory> factories = Factories();
    factories.push_back({100, [](const EngineOptions&) { return std::make_unique<Input>(); }});
    factories.push_back({900, [](const EngineOptions&) { return std::make_unique<SceneManager>(); }});
    // Stable, so equal orders keep their registration order: a registered factory of order 100
    // comes before Input.
    std::stable_sort(factories.begin(), factories.end(), [](const Factory& a, const Factory& b) { return a.order < b.order; });
    for (auto& f : factories)
        if (auto m = f.make(options)) world->AddModule(std::move(m));
    for (auto& hook : StartupHooks()) hook();
    return world;
}

}  // namespace platform
