#pragma once
// Where the sky can show: above the horizon of the level ground. Drawing the
// sky only there spares a software renderer the depth test of every ground
// pixel. No GL here, so the arithmetic is testable headless.
#include "platform/core/Math.h"

namespace platform::render {

// The lowest height on screen, in normalized device coordinates (-1 bottom ..
// 1 top), of a point whose view ray points above the horizontal: below it
// every ray goes down toward the ground. -1 when the sky may show anywhere
// (no horizon in view, or a projection that is not a camera's); above 1 when
// the view looks down past the top of the screen.
float SkyBottom(const Matrix4& viewProjection);

}  // namespace platform::render
