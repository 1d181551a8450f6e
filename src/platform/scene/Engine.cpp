#include "platform/scene/Engine.h"

#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/data/Asset.h"
#include "platform/data/DataDir.h"
#include "platform/data/Template.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"

#include <vector>

namespace platform {

namespace {
EngineOptions& CurrentOptions() {
    static EngineOptions options;
    return options;
}
std::vector<std::function<void()>>& StartupHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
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

bool Engine::AddResetHook(std::function<void()> hook) {
    ResetHooks().push_back(std::move(hook));
    return true;
}

std::unique_ptr<World> Engine::CreateWorld(const EngineOptions& options) {
    CurrentOptions() = options;
    for (auto& hook : ResetHooks()) hook();
    Random::InitState(options.seed);
    Screen::SetSize(options.screenWidth, options.screenHeight);
    if (!options.dataDir.empty()) data::DataDir::SetPath(options.dataDir);
    data::ClearTemplateCache();
    data::ClearAssetCache();

    auto world = std::make_unique<World>();
    // Module order is hook order within each frame step.
    world->AddModule(std::make_unique<Input>());
    world->AddModule(std::make_unique<SceneManager>());
    for (auto& hook : StartupHooks()) hook();
    return world;
}

}  // namespace platform
