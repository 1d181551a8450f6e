#pragma once
// An axis-aligned rectangle: bottom-left corner and size, y up.
#include "platform/core/Math.h"

namespace platform {

struct Rect {
    float x = 0, y = 0;           // bottom-left corner
    float width = 0, height = 0;  // never negative for a laid-out widget

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 size() const { return {width, height}; }
    // Edges count as inside, so a tap on a widget's border still hits it.
    bool Contains(const Vector2& p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    // Some area in common (touching edges do not count; an empty rectangle overlaps nothing).
    bool Overlaps(const Rect& o) const {
        return width > 0 && o.width > 0 && xMin() < o.xMax() && o.xMin() < xMax() && yMin() < o.yMax() && o.yMin() < yMax();
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace platform
