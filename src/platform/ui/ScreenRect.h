#pragma once
// The rectangle of an interface widget, laid out inside its parent's rectangle
// (the nearest ancestor with a ScreenRect or a Canvas, else the screen; a
// parent with a ListLayout places its children itself):
//   anchors: a region of the parent given in fractions 0..1 of its size
//   pivot:   the point of this rectangle, in fractions of its size, that the
//            anchored position places and that scale and rotation turn about
//   anchoredPosition: the pivot's offset in pixels from the anchor point
//                     (the anchors' region at the pivot's fractions)
//   sizeDelta: size in pixels added to the anchors' region (with both anchors
//              at one point, simply the size)
// The object's local scale (x, y) and local z rotation apply about the pivot,
// to this rectangle and everything inside it. Screen-canvas results are in
// screen pixels, origin bottom-left, y up. Computed from the chain on every
// call, so moving or resizing a parent never leaves a child stale.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

#include <array>

namespace platform {

class Canvas;

class ScreenRect : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // This rectangle in its own unscaled space, relative to its pivot (canvas units).
    Rect rect() const;
    // From this rectangle's own space to its canvas's space (screen pixels for a
    // screen canvas), as a 2D affine matrix.
    glm::mat3 localToCanvas() const;
    // The four corners in canvas space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector2, 4> corners() const;
    // The axis-aligned bounds of the corners: for a screen canvas, the rectangle on screen in pixels.
    Rect screenRect() const;
    // True when the point (screen pixels, or canvas units for a world-space canvas) lies
    // inside the rectangle as scaled and turned; a rectangle scaled to 0 contains nothing.
    bool Contains(const Vector2& point) const;
    // The pivot in canvas space (screen pixels for a screen canvas).
    Vector2 screenPosition() const;
    // Moves the rectangle (through its anchored position) so that its pivot lands on `point`.
    void SetScreenPosition(const Vector2& point);
    // The root canvas this rectangle is laid out in; null when it has none (laid out on the screen).
    Canvas* canvas() const;
};

// Layout of any object of an interface tree: the matrix from its own space to
// its canvas's space and its rectangle in its own space. An object without a
// ScreenRect takes its parent's layout.
struct UiLayout {
    glm::mat3 toCanvas{1.f};
    Rect rect;
    bool upright = false;  // on a screen canvas taller than wide: PortraitRect values are in force
};
UiLayout LayoutOf(const GameObject& object);

}  // namespace platform
