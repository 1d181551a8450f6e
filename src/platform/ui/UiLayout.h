#pragma once
// Layout of any object of an interface tree: the matrix from its own space to
// its canvas's space and its rectangle in its own space.
#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

#include <cmath>
#include <cstdint>

namespace platform {

struct UiLayout {
    glm::mat3 toCanvas{1.f};
    Rect rect;
    bool upright = false;  // on a screen canvas taller than wide: PortraitRect values are in force

    // The same to the bit (a NaN the same as itself): what a kept layout is checked with.
    bool SameAs(const UiLayout& o) const {
        return upright == o.upright && math::SameBits(toCanvas, o.toCanvas) && math::SameBits(rect, o.rect);
    }
    // A new mark for a layout worked out afresh and found different: a child that
    // kept the parent's mark it was laid out in knows the parent is as it was.
    static uint64_t NewStamp() {
        static uint64_t last = 0;
        return ++last;
    }
};

// A turn by `degrees` about z after a scale by `s`, as a 2D affine matrix.
inline glm::mat3 RotateScale(float degrees, const Vector2& s) {
    const float a = glm::radians(degrees);
    const float c = std::cos(a), sn = std::sin(a);
    glm::mat3 m(1.f);
    m[0] = glm::vec3(c * s.x, sn * s.x, 0);
    m[1] = glm::vec3(-sn * s.y, c * s.y, 0);
    return m;
}

}  // namespace platform
