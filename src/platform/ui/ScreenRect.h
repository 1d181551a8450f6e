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
// screen pixels, origin bottom-left, y up. The layout is kept between reads and
// worked out again when anything it comes from has changed (see layout()), so
// moving or resizing a parent never leaves a child stale.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiLayout.h"

#include <array>
#include <cstdint>

namespace platform {

class Canvas;
class ListLayout;
class PortraitRect;

class ScreenRect : public Component {
public:
    bool LaysOutInterface() const override { return true; }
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

    // The layout in force, which everything above reads. The HUD asks for it many
    // times a frame, so it is kept: the components along the chain are looked up
    // again when any object gains or loses one of them or an interface changes
    // parent (GameObject::interfaceVersion()), and the rest
    // is worked out again when this rectangle's values, its PortraitRect's, its
    // object's scale or turn, the screen's size or the parent's layout differ
    // from what it was worked out from.
    const UiLayout& layout() const;
    // Changes whenever layout() comes out different.
    uint64_t layoutStamp() const { return kept_.stamp; }

private:
    static constexpr size_t kInputs = 31;
    using Inputs = std::array<uint32_t, kInputs>;  // the values compared, as bits (a NaN equals itself)
    struct Kept {
        uint64_t structure = 0;                  // GameObject::interfaceVersion() of the look-ups; 0: none yet
        const Canvas* ownRoot = nullptr;         // this object's canvas, when it is a root one
        const PortraitRect* portrait = nullptr;
        const ListLayout* list = nullptr;        // the parent's
        const ScreenRect* parentRect = nullptr;  // the nearest ancestor that lays out: a rectangle,
        const Canvas* parentCanvas = nullptr;    // or a root canvas without one; neither: the screen
        Canvas* topCanvas = nullptr;
        bool valid = false;                      // layout, inputs and parentStamp belong together
        Inputs inputs{};
        uint64_t parentStamp = 0;
        UiLayout layout;
        uint64_t stamp = 0;
        // The object's turn and scale as a matrix, for the turn and scale it was made from:
        // a rising number is laid out afresh every frame, its turn only once.
        bool turnValid = false;
        Quaternion turnOf{1, 0, 0, 0};
        Vector2 turnScale{1, 1};
        glm::mat3 turn{1.f};
    };
    void LookUp() const;
    void KeepUp() const {
        if (kept_.structure != GameObject::interfaceVersion()) LookUp();
    }
    Inputs Gather() const;
    UiLayout parentLayout(uint64_t& stamp) const;

    mutable Kept kept_;
};

// The layout of any object of an interface tree; one without a ScreenRect takes its parent's.
UiLayout LayoutOf(const GameObject& object);

}  // namespace platform
