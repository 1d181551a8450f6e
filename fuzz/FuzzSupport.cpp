/*
 * Keeps one scratch folder per process and builds the fuzz worlds on it. The first call that needs
 * the folder copies the game data there; Put then overwrites files in the copy, and FreshWorld
 * empties the save folder before opening a world over both. What Put writes stays for later inputs
 * until the same path is written again.
 */
#include "FuzzSupport.h"

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace fuzz {

namespace {
struct Folder {
    std::string root, data, save;
    Folder() {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        // The process id keeps fuzzers running side by side out of each other's files.
        root = (base / ("archery-fuzz-" + std::to_string(::getpid()))).string();
        data = root + "/data";
        save = root + "/save";
        // A killed process with the same id may have left its folder behind.
        fs::remove_all(root);
        fs::create_directories(save);
        fs::copy(ARCHERY_SOURCE_DATA, data, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};
Folder& Shared() {
    static Folder folder;
    return folder;
}
}  // namespace

std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

const std::string& DataDir() { return Shared().data; }

void Put(const std::string& relative, const std::string& bytes) {
    const fs::path p = fs::path(DataDir()) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

std::unique_ptr<platform::World> FreshWorld() {
    platform::Debug::SetSink([](const std::string&) {});
    std::error_code ec;
    fs::remove_all(Shared().save, ec);
    fs::create_directories(Shared().save, ec);
    platform::EngineOptions e;
    e.headless = true;
    e.seed = 1;
    e.dataDir = DataDir();
    e.saveDir = Shared().save;
    // CreateWorld also empties the template and asset caches: inputs rewrite files they may hold.
    return platform::Engine::CreateWorld(e);
}

void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "property broken: %s\n", what);
    // abort runs no destructors, so the scratch folder outlives a finding.
    std::abort();
}

}  // namespace fuzz
