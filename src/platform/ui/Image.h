#pragma once
// A picture (or a plain tinted rectangle without one) drawn in its ScreenRect,
// optionally filled only in part: health bars, cooldown gauges.
#include "platform/ui/Graphic.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Sprite.h"

#include <memory>

namespace platform {

// A float that always holds a value in [0, 1]: larger values read 1, smaller
// (and not-a-number) read 0. Used for fractions that code computes freely.
class Fraction {
public:
    Fraction(float v = 1) { *this = v; }
    Fraction& operator=(float v) {
        value_ = v > 0 ? (v < 1 ? v : 1) : 0;  // NaN fails v > 0 and lands on 0
        return *this;
    }
    Fraction& operator+=(float d) { return *this = value_ + d; }
    Fraction& operator-=(float d) { return *this = value_ - d; }
    operator float() const { return value_; }

private:
    float value_ = 1;
};

class Image : public Graphic {
public:
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    // The picture; none draws a plain rectangle in `color`.
    std::shared_ptr<const Sprite> sprite;
    // Part of the image drawn, 0..1 (assignments outside are clamped).
    Fraction fillAmount{1};
    FillMethod fillMethod = FillMethod::Horizontal;
    // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    // Radial360 fills clockwise from its origin (else counter-clockwise).
    bool fillClockwise = true;
    // Draws the picture at its own aspect ratio, as large as fits, centred in the rectangle.
    bool preserveAspect = false;

    // The area the picture covers inside `r` (all of it unless preserveAspect).
    Rect DrawRect(const Rect& r) const;
    // Horizontal and vertical fills: the filled part of `r`.
    Rect FilledRect(const Rect& r) const;
    // Radial fill: start angle in degrees (counter-clockwise from +x) and signed sweep
    // (negative = clockwise), 360 x fillAmount long.
    void RadialFill(float& startDegrees, float& sweepDegrees) const;
};

}  // namespace platform
