/*
 * Sets up a headless engine world and lets tests step it, feed it touches and read its log. The
 * constructor settles the save folder, then the log sink, then the world, and the destructor
 * undoes this with the world first. Objects come from scene files through LoadScene or from inline
 * JSON through Build, and Find looks them up.
 */
#include "support/TestWorld.h"

#include "platform/core/Log.h"
#include "platform/data/Builder.h"
#include "platform/data/Node.h"
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace fs = std::filesystem;
using namespace platform;

namespace testing_support {

TestWorld::TestWorld() : TestWorld(Options{}) {}

TestWorld::Options TestWorld::FixtureData() {
    Options o;
    o.dataDir = ARCHERY_TESTS_DIR "/fixtures/data";
    return o;
}

TestWorld::TestWorld(const Options& options) : options_(options), logs_(std::make_shared<std::vector<std::string>>()) {
    if (options_.saveDir.empty()) {
        std::random_device rd;
        tempDir_ = (fs::temp_directory_path() / ("archery-test-" + std::to_string(rd()) + std::to_string(rd()))).string();
        fs::create_directories(tempDir_);
        // tempDir_ is set only for a folder made here, so the destructor leaves a caller's own
        // folder alone.
        options_.saveDir = tempDir_;
    }
    // The sink shares ownership of the list, so it does not depend on this object's lifetime. It
    // is set before CreateWorld to catch startup lines as well.
    auto logs = logs_;
    Debug::SetSink([logs](const std::string& line) { logs->push_back(line); });
    EngineOptions e;
    e.headless = true;
    e.seed = options_.seed;
    e.dataDir = options_.dataDir;
    e.saveDir = options_.saveDir;
    e.screenWidth = options_.width;
    e.screenHeight = options_.height;
    world_ = Engine::CreateWorld(e);
}

TestWorld::~TestWorld() {
    // The world goes first, while the sink still catches its last lines and the save folder still
    // exists.
    world_.reset();
    Debug::SetSink({});
    if (!tempDir_.empty()) {
        std::error_code ec;
        fs::remove_all(tempDir_, ec);
    }
}

void TestWorld::Frames(int n) {
    for (int i = 0; i < n; ++i) world_->Frame(options_.frameTime);
}

void TestWorld::Seconds(double seconds) {
    // The microsecond of slack absorbs rounding in the summed frame times, which could otherwise
    // cost an extra frame.
    const double end = world_->clock().realTime + seconds - 1e-6;
    while (world_->clock().realTime < end) world_->Frame(options_.frameTime);
}

void TestWorld::LoadScene(const std::string& name) {
    std::string error;
    // ASSERT_TRUE returns from this function only; the calling test is marked failed but runs on.
    ASSERT_TRUE(SceneManager::LoadNow(name, error)) << error;
}

std::string TestWorld::Build(const std::string& sceneJson, const std::string& fileName) {
    data::Document doc;
    std::string error;
    if (!doc.Parse(sceneJson, error)) return fileName + ": not valid JSON: " + error;
    data::Builder b(fileName);
    data::Builder::Staging staging;
    b.BuildList(doc.Root().Get("objects"), staging);
    // On failure the staged objects are dropped and the world has adopted nothing.
    if (!b.Finish()) return b.Message();
    world_->Adopt(std::move(staging));
    return {};
}

void TestWorld::Feed(int finger, TouchPhase phase, float x, float y) { Input::Feed(finger, phase, {x, y}); }

bool TestWorld::Logged(const std::string& fragment) const { return CountLogged(fragment) > 0; }

// Counts lines, not matches: a line holding the fragment twice adds one.
int TestWorld::CountLogged(const std::string& fragment) const {
    int n = 0;
    for (const std::string& l : *logs_)
        if (l.find(fragment) != std::string::npos) ++n;
    return n;
}

GameObject* TestWorld::Find(const std::string& path) const {
    // "Root/Child/Leaf" gives top "Root" and leaves "Child/Leaf" for the transform search. Without
    // a slash, top is the whole path.
    const size_t slash = path.find('/');
    const std::string top = path.substr(0, slash);
    for (const auto& o : world_->objects()) {
        // Only living objects without a parent can match the first name. If one lacks the rest of
        // the path, the search goes on to the next root of that name.
        if (!o->Alive() || o->transform.parent() || o->name != top) continue;
        if (slash == std::string::npos) return o.get();
        if (Transform* t = o->transform.Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

}  // namespace testing_support
