// The game's screen fitted into a window of another size or shape: one scale,
// centred, bars only where the shapes differ; window pixels map back onto the
// screen point drawn under them.
#ifdef ARCHERY_HAS_RENDER
#include "platform/render/Letterbox.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::render;

namespace {

TEST(Letterbox, FitsTheScreenWholeAndCentred) {
    struct Case {
        int ow, oh;
        Letterbox expected;
        bool bars;
    };
    for (const Case& c : {Case{1280, 720, {0, 0, 1280, 720}, false},     // the same size
                          Case{1600, 900, {0, 0, 1600, 900}, false},     // full screen, the same shape: x1.25
                          Case{640, 360, {0, 0, 640, 360}, false},       // smaller
                          Case{1920, 1200, {0, 60, 1920, 1080}, true},   // 16:10: bars above and below
                          Case{1280, 1024, {0, 152, 1280, 720}, true},   // 5:4
                          Case{2560, 720, {640, 0, 1280, 720}, true},    // very wide: bars left and right
                          Case{1281, 720, {0, 0, 1280, 720}, true},      // one spare column
                          Case{0, 0, {0, 0, 1, 1}, false}}) {            // a minimised window
        const Letterbox b = FitScreen(1280, 720, c.ow, c.oh);
        const std::string what = std::to_string(c.ow) + "x" + std::to_string(c.oh);
        EXPECT_EQ(b.x, c.expected.x) << what;
        EXPECT_EQ(b.y, c.expected.y) << what;
        EXPECT_EQ(b.width, c.expected.width) << what;
        EXPECT_EQ(b.height, c.expected.height) << what;
        EXPECT_EQ(b.HasBars(c.ow, c.oh), c.bars) << what;
    }
}

TEST(Letterbox, WindowPixelsMapBackOntoTheScreenPointDrawnThere) {
    struct Case {
        int ow, oh;
        Vector2 output, expected;
    };
    for (const Case& c : {Case{1600, 900, {800, 450}, {640, 360}},     // the middle stays the middle
                          Case{1600, 900, {0, 900}, {0, 720}},         // top-left corner
                          Case{1600, 900, {200, 125}, {160, 100}},     // x1.25 back to x1
                          Case{1920, 1200, {960, 60}, {640, 0}},       // the bottom edge above the lower bar
                          Case{1920, 1200, {960, 30}, {640, 0}},       // in the lower bar: onto the edge
                          Case{1920, 1200, {960, 1190}, {640, 720}},   // in the upper bar
                          Case{2560, 720, {100, 360}, {0, 360}},       // in the left bar
                          Case{2560, 720, {1920, 720}, {1280, 720}}}) {
        const Vector2 p = OutputToScreen(c.output, FitScreen(1280, 720, c.ow, c.oh), 1280, 720);
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f) << c.ow << "x" << c.oh << " at " << c.output.x << "," << c.output.y;
        EXPECT_NEAR(p.y, c.expected.y, 1e-3f) << c.ow << "x" << c.oh << " at " << c.output.x << "," << c.output.y;
    }
}

}  // namespace
#endif
