/*
 * Works out the largest centred box of the screen's shape in whole pixels, and maps points back by
 * taking off the box's offset, then undoing its scale.
 */
#include "platform/render/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace platform::render {

bool Letterbox::HasBars(int outputWidth, int outputHeight) const {
    return x > 0 || y > 0 || width < outputWidth || height < outputHeight;
}

Letterbox FitScreen(int sw, int sh, int ow, int oh) {
    sw = std::max(sw, 1);
    sh = std::max(sh, 1);
    ow = std::max(ow, 1);
    oh = std::max(oh, 1);
    // Wider than the screen: bars left and right; taller: above and below.
    Letterbox b;
    // Cross-multiplying compares the two shapes without division, in 64 bits so large sizes do not
    // overflow. An 800 x 600 screen in 1920 x 1080 gives 1152000 > 864000: height 1080, width
    // 1440, x 240.
    if (static_cast<long long>(ow) * sh > static_cast<long long>(oh) * sw) {
        b.height = oh;
        b.width = std::clamp(static_cast<int>(std::lround(static_cast<double>(oh) * sw / sh)), 1, ow);
    } else {
        b.width = ow;
        b.height = std::clamp(static_cast<int>(std::lround(static_cast<double>(ow) * sh / sw)), 1, oh);
    }
    b.x = (ow - b.width) / 2;
    b.y = (oh - b.height) / 2;
    return b;
}

Vector2 OutputToScreen(const Vector2& p, const Letterbox& b, int sw, int sh) {
    const float x = (p.x - static_cast<float>(b.x)) * static_cast<float>(sw) / static_cast<float>(std::max(b.width, 1));
    const float y = (p.y - static_cast<float>(b.y)) * static_cast<float>(sh) / static_cast<float>(std::max(b.height, 1));
    // The upper bound is inclusive: a point can come out at exactly sw or sh, one past the last
    // pixel index.
    return {std::clamp(x, 0.f, static_cast<float>(sw)), std::clamp(y, 0.f, static_cast<float>(sh))};
}

}  // namespace platform::render
