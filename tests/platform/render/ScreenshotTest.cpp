// The screenshot mode end to end: `archery --screenshot` renders the demo scene
// under Xvfb, and the picture shows what the scene says where the camera says.
// Skipped, with the reason, where no X server can be started.
#ifdef ARCHERY_HAS_RENDER
#include "platform/core/GameObject.h"
#include "platform/input/Camera.h"
#include "platform/render/Png.h"
#include "platform/ui/ScreenRect.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>


namespace fs = std::filesystem;
using namespace platform;
using testing_support::TestWorld;

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    // Pixel at screen coordinates (origin bottom-left, as the game counts them).
    const unsigned char* At(float x, float y) const {
        const int px = std::clamp(static_cast<int>(x), 0, width - 1);
        const int py = std::clamp(height - 1 - static_cast<int>(y), 0, height - 1);
        return &rgba[(static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)) * 4];
    }
};

bool OnPath(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class Screenshot : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("archery-shot-" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs `archery --screenshot` with `args` (on the game's data, or on `dataDir`); sets `skip`
    // when no X server could be had.
    bool Render(const std::string& args, Picture& out, std::string& skip, const std::string& dataDir = ARCHERY_SOURCE_DATA) {
        const bool xvfb = OnPath("xvfb-run");
        const char* display = std::getenv("DISPLAY");
        if (!xvfb && !(display && *display)) {
            skip = "no X server: xvfb-run is not installed and DISPLAY is not set";
            return false;
        }
        const fs::path png = dir / "shot.png", log = dir / "log.txt";
        // In sanitizer builds the child keeps its address checks but not the leak
        // report: the GL driver and D-Bus keep a few blocks to the end by design.
        std::string cmd = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" ";
        cmd += xvfb ? "xvfb-run -a -s '-screen 0 1280x720x24' " : "";
        cmd += std::string("'") + ARCHERY_BINARY + "' --screenshot '" + png.string() + "' " + args + " --data-dir '" +
               dataDir + "' --save-dir '" + (dir / "save").string() + "' >'" + log.string() + "' 2>&1";
        // Two tests starting Xvfb at once can race for a display number: try again before giving up.
        int rc = 0;
        std::string text;
        for (int attempt = 0; attempt < 3; ++attempt) {
            rc = std::system(cmd.c_str());
            text = ReadAll(log);
            const bool noServer = text.find("cannot open a window") != std::string::npos ||
                                  text.find("Xvfb failed") != std::string::npos ||
                                  text.find("xvfb-run: error") != std::string::npos;
            if (rc == 0 || !noServer) break;
            if (attempt == 2) {
                skip = "no X server could be started: " + text;
                return false;
            }
        }
        if (rc != 0) {
            ADD_FAILURE() << "the screenshot run failed (" << rc << "):\n" << text;
            return false;
        }
        std::string error;
        if (!platform::render::ReadPng(png.string(), out.width, out.height, out.rgba, error)) {
            ADD_FAILURE() << error << "\n" << text;
            return false;
        }
        return true;
    }

    fs::path dir;
};

TEST_F(Screenshot, DemoSceneShowsItsObjectsWhereTheCameraPutsThem) {
    Picture pic;
    std::string skip;
    if (!Render("--frames 5 --scene RenderDemo", pic, skip)) {
        if (!skip.empty()) GTEST_SKIP() << skip;
        return;
    }
    ASSERT_EQ(pic.width, 1280);
    ASSERT_EQ(pic.height, 720);

    // Not blank: a rendered scene has many colours, a cleared frame one.
    std::set<uint32_t> colours;
    for (size_t i = 0; i < pic.rgba.size(); i += 4 * 97)
        colours.insert(pic.rgba[i] << 16 | pic.rgba[i + 1] << 8 | pic.rgba[i + 2]);
    EXPECT_GT(colours.size(), 200u);

    // The same scene, headless, tells where things should be.
    TestWorld w;
    w.LoadScene("RenderDemo");
    w.Frames(5);
    Camera* camera = Camera::main();
    ASSERT_TRUE(camera);

    // The red marker box, with a hidden magenta board right in front of it that must not be drawn.
    const Vector3 marker = camera->WorldToScreenPoint(w.Find("Marker")->transform.position());
    const unsigned char* m = pic.At(marker.x, marker.y);
    EXPECT_GT(m[0], 140) << "marker pixel " << int(m[0]) << "," << int(m[1]) << "," << int(m[2]);
    EXPECT_LT(m[1], 70);
    EXPECT_LT(m[2], 70);

    // The blue ball.
    const Vector3 ball = camera->WorldToScreenPoint(w.Find("Ball")->transform.position());
    const unsigned char* b = pic.At(ball.x, ball.y);
    EXPECT_GT(b[2], b[0] + 60);
    EXPECT_GT(b[2], b[1] + 40);

    // A MeshRenderer inside the canvas is the banner's material, not a magenta
    // box at the world origin where the canvas object sits.
    const Vector3 origin = camera->WorldToScreenPoint({0, 0, 0});
    const unsigned char* o = pic.At(origin.x, origin.y);
    EXPECT_GT(o[1], o[0]) << "origin pixel " << int(o[0]) << "," << int(o[1]) << "," << int(o[2]);
    EXPECT_GT(o[1], o[2]);

    // Screen widgets: the orange play button, and the health bar filled to 65 %.
    const Rect play = w.Find("Canvas/Play")->GetComponent<ScreenRect>()->screenRect();
    const unsigned char* p = pic.At(play.xMin() + 12, play.center().y);
    EXPECT_GT(p[0], 200);
    EXPECT_GT(p[1], 110);
    EXPECT_LT(p[2], 60);
    // The target picture: its yellow bull's-eye in the middle of its rectangle.
    const Rect target = w.Find("Canvas/Target")->GetComponent<ScreenRect>()->screenRect();
    const unsigned char* eye = pic.At(target.center().x, target.center().y);
    EXPECT_GT(eye[0], 200);
    EXPECT_GT(eye[1], 160);
    EXPECT_LT(eye[2], 90);
    const Rect bar = w.Find("Canvas/Panel/HealthBack")->GetComponent<ScreenRect>()->screenRect();
    const unsigned char* filled = pic.At(bar.xMin() + bar.width * 0.3f, bar.center().y);
    const unsigned char* empty = pic.At(bar.xMin() + bar.width * 0.9f, bar.center().y);
    EXPECT_GT(filled[0], 150);
    EXPECT_LT(empty[0], 90);
    EXPECT_GT(filled[0], empty[0] + 80);
}

// With a scenario the shot is taken after its last step: here the scene it
// switched to, not the one it started in.
TEST_F(Screenshot, ScriptedShotIsTakenAfterTheScenario) {
    const fs::path script = dir / "switch.json";
    std::ofstream(script) << R"({"scene": "Init", "steps": [{"frames": 2}, {"loadScene": "RenderDemo"}, {"frames": 3}]})";
    Picture pic;
    std::string skip;
    if (!Render("--script '" + script.string() + "'", pic, skip)) {
        if (!skip.empty()) GTEST_SKIP() << skip;
        return;
    }
    TestWorld w;
    w.LoadScene("RenderDemo");
    w.Frames(1);
    const Vector3 marker = Camera::main()->WorldToScreenPoint(w.Find("Marker")->transform.position());
    const unsigned char* m = pic.At(marker.x, marker.y);
    EXPECT_GT(m[0], 140);
    EXPECT_LT(m[1], 70);
    EXPECT_LT(m[2], 70);
}

// A long coin balance is drawn smaller rather than over the coin icon and out of its box.
TEST_F(Screenshot, TenDigitBalanceStaysInsideTheCoinBox) {
    fs::create_directories(dir / "save");
    std::ofstream(dir / "save" / "prefs.json")
        << R"({"SaveData":"{\"s\":\"\",\"i\":\"Coin&2147483647|Tutorial&1|TutorialHorse&1\",\"f\":\"\"}"})";
    Picture pic;
    std::string skip;
    if (!Render("--frames 200", pic, skip)) {  // from Init, which reads the save, to the menu
        if (!skip.empty()) GTEST_SKIP() << skip;
        return;
    }
    TestWorld w;
    w.LoadScene("Menu");
    w.Frames(1);
    const Rect box = w.Find("Canvas/CoinBack")->GetComponent<ScreenRect>()->screenRect();
    const Rect icon = w.Find("Canvas/CoinIcon")->GetComponent<ScreenRect>()->screenRect();
    const Rect coins = w.Find("Canvas/Coins")->GetComponent<ScreenRect>()->screenRect();
    int digits = 0, astray = 0;
    for (float y = box.yMin() + 2; y < box.yMax() - 2; y += 1)
        for (float x = box.xMin() - 60; x < box.xMax(); x += 1) {
            const unsigned char* p = pic.At(x, y);
            if (p[0] < 190 || p[1] < 150 || p[2] > 140) continue;  // the labels' gold
            if (x >= coins.xMin() - 1 && x <= coins.xMax() + 1) ++digits;
            else if (x < icon.xMin() - 1 || x > icon.xMax() + 1) ++astray;
            else if (x > icon.xMin() + 4 && x < icon.xMax() - 4 && std::abs(y - icon.center().y) > 14) ++astray;
        }
    EXPECT_GT(digits, 60) << "the balance is not drawn";
    EXPECT_EQ(astray, 0) << "gold pixels outside the icon and the label's rectangle";
}

// Two level objects tagged "Ground" (a raised box on the demo's plane): both are
// drawn, the plane's grass still under the camera rather than the sky.
TEST_F(Screenshot, SecondGroundLeavesTheFirstInPlace) {
    const fs::path data = dir / "data";
    fs::copy(ARCHERY_SOURCE_DATA, data, fs::copy_options::recursive);
    std::string scene = ReadAll(data / "scenes" / "RenderDemo.json");
    const std::string objects = "\"objects\": [";
    ASSERT_NE(scene.find(objects), std::string::npos);
    scene.insert(scene.find(objects) + objects.size(),
                 R"({"name": "Stage", "tag": "Ground", "position": [4, 0.6, 6], "components": [)"
                 R"({"type": "MeshRenderer", "shape": "Box", "size": [3, 1.2, 3], "color": [0.8, 0.3, 0.3]}]},)");
    std::ofstream(data / "scenes" / "RenderDemo.json") << scene;
    Picture pic;
    std::string skip;
    if (!Render("--frames 5 --scene RenderDemo", pic, skip, data.string())) {
        if (!skip.empty()) GTEST_SKIP() << skip;
        return;
    }
    TestWorld w;
    w.LoadScene("RenderDemo");
    w.Frames(5);
    Camera* camera = Camera::main();
    ASSERT_TRUE(camera);
    for (const Vector3& spot : {Vector3(-3, 0, 0), Vector3(3, 0, -2)}) {
        const Vector3 s = camera->WorldToScreenPoint(spot);
        const unsigned char* g = pic.At(s.x, s.y);
        EXPECT_GT(g[1], g[2] + 40) << "the plane's grass at " << spot.x << ", " << spot.z << ": " << int(g[0]) << ","
                                   << int(g[1]) << "," << int(g[2]);
    }
    const Vector3 front = camera->WorldToScreenPoint({4.6f, 0.6f, 4.5f});
    const unsigned char* r = pic.At(front.x, front.y);
    EXPECT_GT(r[0], r[2] + 60) << "the raised box's red front: " << int(r[0]) << "," << int(r[1]) << "," << int(r[2]);
}

}  // namespace
#endif
