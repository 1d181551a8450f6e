#pragma once
// The game's screen fitted whole into a window's framebuffer of another size:
// scaled by one factor, centred, with black bars where the shapes differ. The
// renderer draws into the box; window points come back through it.
#include "platform/core/Math.h"

namespace platform::render {

// Framebuffer pixels, origin bottom-left.
struct Letterbox {
    int x = 0, y = 0, width = 1, height = 1;
    // Whether the box leaves part of the framebuffer as bars.
    bool HasBars(int outputWidth, int outputHeight) const;
};

Letterbox FitScreen(int screenWidth, int screenHeight, int outputWidth, int outputHeight);

// A framebuffer pixel as a point of the game's screen (origin bottom-left).
// A point in a bar lands on the nearest edge of the screen: a drag that strays
// there keeps going along the edge instead of leaving the game.
Vector2 OutputToScreen(const Vector2& output, const Letterbox& box, int screenWidth, int screenHeight);

}  // namespace platform::render
