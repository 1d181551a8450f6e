#pragma once
// A world for tests: null backends, fixed 1/60 s frames, a fixed seed, scripted
// touches and captured log lines. Creating one resets every process-wide thing,
// so tests never depend on each other's order.
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"

#include <memory>
#include <string>
#include <vector>

namespace testing_support {

class TestWorld {
public:
    struct Options {
        uint64_t seed = 1;
        std::string dataDir = ARCHERY_SOURCE_DATA;  // the game's own data folder
        std::string saveDir;                        // empty: a fresh temporary folder
        float frameTime = 1.f / 60.f;
        int width = 1280, height = 720;
    };
    TestWorld();
    explicit TestWorld(const Options& options);
    // Options whose data folder is the engine tests' own fixtures (tests/fixtures/data).
    static Options FixtureData();
    ~TestWorld();

    platform::World& world() { return *world_; }
    float frameTime() const { return options_.frameTime; }
    const std::string& saveDir() const { return options_.saveDir; }

    void Frames(int n = 1);
    // Runs whole frames until at least `seconds` of real time have passed.
    void Seconds(double seconds);

    // Loads a scene of the data folder at once; fails the test with the message if it cannot.
    void LoadScene(const std::string& name);
    // Builds objects from inline scene JSON ({"objects": [...]}) into the world.
    // Returns the load message: empty on success.
    std::string Build(const std::string& sceneJson, const std::string& fileName = "inline.json");

    // Touches for the next frame(s); see platform::Input.
    void Press(int finger, float x, float y) { Feed(finger, platform::TouchPhase::Began, x, y); }
    void Move(int finger, float x, float y) { Feed(finger, platform::TouchPhase::Moved, x, y); }
    void Release(int finger, float x, float y) { Feed(finger, platform::TouchPhase::Ended, x, y); }
    void Feed(int finger, platform::TouchPhase phase, float x, float y);
    // A finger down for one frame and up for the next: a tap, whatever lies under (x, y).
    void Tap(int finger, float x, float y) {
        Press(finger, x, y);
        Frames(1);
        Release(finger, x, y);
        Frames(1);
    }

    // Log lines written since the world was made.
    const std::vector<std::string>& logs() const { return *logs_; }
    bool Logged(const std::string& fragment) const;
    int CountLogged(const std::string& fragment) const;

    // Finds a shown-or-hidden object by path ("Root/Child"); null if none.
    platform::GameObject* Find(const std::string& path) const;

private:
    Options options_;
    std::shared_ptr<std::vector<std::string>> logs_;
    std::unique_ptr<platform::World> world_;
    std::string tempDir_;
};

}  // namespace testing_support
