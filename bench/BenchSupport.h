#pragma once
// Shared set-up for benchmarks.
#include "platform/core/Log.h"
#include "platform/data/Builder.h"
#include "platform/data/Node.h"
#include "platform/scene/Engine.h"

#include <filesystem>
#include <memory>
#include <string>

namespace bench {

// A headless world whose saves go to a scratch folder: benchmarks never touch
// the player's own save folder.
inline platform::EngineOptions Options() {
    platform::EngineOptions o;
    o.saveDir = (std::filesystem::temp_directory_path() / "archery-bench-save").string();
    return o;
}

// A quiet world on the game's own data holding the objects of `sceneJson`
// ({"objects": [...]}); null, with the load message logged, if they do not load.
inline std::unique_ptr<platform::World> WorldWithScene(const std::string& sceneJson) {
    using namespace platform;
    Debug::SetQuiet(true);
    EngineOptions o = Options();
    o.dataDir = ARCHERY_SOURCE_DATA;
    auto world = Engine::CreateWorld(o);
    data::Document doc;
    std::string error;
    doc.Parse(sceneJson, error);
    data::Builder b("bench.json");
    data::Builder::Staging staging;
    b.BuildList(doc.Root().Get("objects"), staging);
    if (!b.Finish()) {
        Debug::SetQuiet(false);
        Debug::LogError(b.Message());
        return nullptr;
    }
    world->Adopt(std::move(staging));
    return world;
}

}  // namespace bench
