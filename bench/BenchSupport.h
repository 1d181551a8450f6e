#pragma once
// Shared set-up for benchmarks.
#include "platform/core/Log.h"
#include "platform/data/Builder.h"
#include "platform/data/Node.h"
#include "platform/scene/Engine.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace bench {

// A fresh temporary folder for this run's saves, removed when the program ends:
// benchmarks never touch the player's own save folder, nor another run's.
inline const std::string& ScratchSaveDir() {
    struct Scratch {
        std::string path;
        Scratch() {
            std::string pattern = (std::filesystem::temp_directory_path() / "archery-bench-XXXXXX").string();
            // No folder of our own: stop rather than fall back on the default save folder.
            if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary save folder");
            path = pattern;
        }
        ~Scratch() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Scratch scratch;
    return scratch.path;
}

// A headless world whose saves go to the run's scratch folder.
inline platform::EngineOptions Options() {
    platform::EngineOptions o;
    o.saveDir = ScratchSaveDir();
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
