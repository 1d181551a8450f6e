#pragma once
// Root of a tree of interface widgets. A screen canvas covers the screen: its
// widgets are laid out in screen pixels (origin bottom-left, y up) and drawn
// over the 3D view. A world-space canvas lies in its object's x-y plane and is
// drawn by the main camera like any 3D object (floating texts in the arena).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiLayout.h"

#include <array>
#include <cstdint>

namespace platform {

class ScreenRect;

class Canvas : public Component {
public:
    bool LaysOutInterface() const override { return true; }
    // Screen canvases draw (and take taps) in this order, higher on top; ties go by hierarchy order.
    int sortingOrder = 0;
    // Lies in the object's plane in the 3D scene instead of covering the screen.
    bool worldSpace = false;
    // Layout size the widgets were made for; (0, 0) keeps one canvas unit per pixel.
    // When set, a screen canvas scales so that it fits the real screen.
    Vector2 referenceResolution{0, 0};
    // With a reference resolution: 0 scales by the width, 1 by the height, between blends them.
    // A landscape reference on a screen taller than wide, or wider than the reference's
    // proportions, scales by the shorter sides instead (the whole layout fits).
    float matchWidthOrHeight = 0;

    // Screen pixels per canvas unit (1 for world-space canvases: their object's scale applies instead).
    float scaleFactor() const;
    // The canvas whose layout this one belongs to: the topmost canvas above it (itself if none).
    Canvas* rootCanvas() const;
    bool isRootCanvas() const { return rootCanvas() == this; }
    // The area widgets are laid out in, in canvas units: the whole screen for a screen
    // canvas ([0, w] x [0, h]); a world-space canvas takes its ScreenRect's size around its pivot.
    Rect area() const;
    // A point of a world-space canvas's plane (canvas units) in world space.
    Vector3 CanvasToWorld(const Vector2& point) const;

    // The layout this canvas gives its widgets as a root: its scale, its area and
    // whether it is upright. Kept until the screen's size or the settings change.
    const UiLayout& rootLayout() const;
    // Changes whenever rootLayout() comes out different.
    uint64_t rootStamp() const { return kept_.stamp; }

private:
    // The look-ups (made again when any object gains or loses a component or a
    // parent) and the root layout with the values it came from, as bits.
    struct Kept {
        uint64_t structure = 0;
        Canvas* root = nullptr;
        const ScreenRect* rect = nullptr;
        bool valid = false;
        std::array<uint32_t, 10> inputs{};
        UiLayout layout;
        uint64_t stamp = 0;
    };
    void KeepUp() const;
    Rect RootArea(float scale) const;

    mutable Kept kept_;
};

}  // namespace platform
