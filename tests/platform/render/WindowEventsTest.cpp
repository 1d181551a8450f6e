// What the window hands the game: screen pixels with the origin bottom-left,
// and one move per finger per frame without losing presses or releases.
#ifdef ARCHERY_HAS_RENDER
#include "platform/render/Window.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::render;
using Kind = WindowEvent::Kind;

namespace {

TEST(WindowPoints, BecomeScreenPixelsFromTheBottomLeft) {
    struct Case {
        float x, y;
        int ww, wh, dw, dh;
        Vector2 expected;
    };
    for (const Case& c : {Case{0, 0, 1280, 720, 1280, 720, {0, 720}},          // top-left corner
                          Case{1280, 720, 1280, 720, 1280, 720, {1280, 0}},    // bottom-right
                          Case{100, 20, 1280, 720, 1280, 720, {100, 700}},
                          Case{100, 20, 640, 360, 1280, 720, {200, 680}}}) {   // a high-density display
        const Vector2 p = WindowPointToScreen(c.x, c.y, c.ww, c.wh, c.dw, c.dh);
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.x << "," << c.y;
    }
}

WindowEvent E(Kind k, int finger, float x) {
    WindowEvent e;
    e.kind = k;
    e.finger = finger;
    e.x = x;
    return e;
}

TEST(WindowEventsPerFrame, MovesCollapseToTheLatestButPressesAndReleasesStay) {
    std::vector<WindowEvent> events = {E(Kind::Press, 0, 1),  E(Kind::Move, 0, 2), E(Kind::Move, 1, 50),
                                       E(Kind::Move, 0, 3),   E(Kind::Move, 0, 4), E(Kind::Release, 0, 4),
                                       E(Kind::Move, 0, 5),   E(Kind::Hover, 0, 6), E(Kind::Move, 1, 51)};
    CoalesceMoves(events);
    std::vector<std::pair<Kind, float>> got;
    for (const WindowEvent& e : events) got.push_back({e.kind, e.x});
    const std::vector<std::pair<Kind, float>> want = {{Kind::Press, 1},   {Kind::Move, 4},  {Kind::Move, 51},
                                                      {Kind::Release, 4}, {Kind::Move, 5}, {Kind::Hover, 6}};
    EXPECT_EQ(got, want);
}

}  // namespace
#endif
