/*
 * Works out which part of a rectangle an image covers. DrawRect fits the picture's proportions,
 * FilledRect cuts a straight fill, and RadialFill turns the fill settings into angles. Fractions
 * are stored in scene data as plain numbers.
 */
#include "platform/ui/Image.h"

#include "platform/data/Registry.h"

namespace platform::data {
// A fraction is written in data as a plain number.
template <>
struct Codec<Fraction> {
    static void Read(const Node& n, Fraction& v, ReadContext& ctx) {
        if (ExpectNumber(n, ctx)) v = static_cast<float>(n.AsNumber());
    }
    static void Write(const Fraction& v, Writer& w) { w.Number(static_cast<float>(v)); }
};
}  // namespace platform::data

namespace platform {

ARCHERY_ENUM(Image::FillMethod, {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}});

ARCHERY_KIND(Image) {
    kind.Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect);
}

Rect Image::DrawRect(const Rect& r) const {
    if (!preserveAspect || !sprite || sprite->width <= 0 || sprite->height <= 0 || r.width <= 0 || r.height <= 0)
        return r;
    const float aspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
    Rect out = r;
    // A 200 x 100 picture in a 100 x 100 rectangle has aspect 2, so the width stays 100, the
    // height becomes 50 and y moves up by 25.
    if (r.width / r.height > aspect) out.width = r.height * aspect;
    else out.height = r.width / aspect;
    out.x = r.x + (r.width - out.width) * 0.5f;
    out.y = r.y + (r.height - out.height) * 0.5f;
    return out;
}

// A radial fill passes through both branches untouched and gets the whole rectangle back.
Rect Image::FilledRect(const Rect& r) const {
    const float f = fillAmount;
    Rect out = r;
    if (fillMethod == FillMethod::Horizontal) {
        out.width = r.width * f;
        if (fillOrigin == 1) out.x = r.xMax() - out.width;
    } else if (fillMethod == FillMethod::Vertical) {
        out.height = r.height * f;
        if (fillOrigin == 1) out.y = r.yMax() - out.height;
    }
    return out;
}

void Image::RadialFill(float& startDegrees, float& sweepDegrees) const {
    static const float kOrigins[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    // Wraps other values into 0..3. In C++ -1 % 4 is -1, so adding 4 before the second remainder
    // gives 3.
    startDegrees = kOrigins[(fillOrigin % 4 + 4) % 4];
    // A quarter fill, clockwise, sweeps -90 degrees.
    sweepDegrees = 360.f * fillAmount * (fillClockwise ? -1.f : 1.f);
}

}  // namespace platform
