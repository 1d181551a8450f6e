#pragma once
// Lines up the shown child rectangles of its object (shop tiles in their
// container) one after another in hierarchy order: top to bottom or left to
// right, from the top-left corner inside the padding, `spacing` pixels apart,
// wrapping into further lines when asked.
// Each child keeps its own size (its sizeDelta, or its PortraitRect's while
// upright); its anchors and anchored position are not used while it is in the
// list. Worked out on every layout query, so a tile created, hidden or
// destroyed moves the others at once.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class ListLayout : public Component {
public:
    enum class Direction { Vertical, Horizontal };

    Direction direction = Direction::Vertical;
    // Pixels between two children.
    float spacing = 0;
    // Pixels from the container's left (x) and top (y) edges to the first child.
    Vector2 padding{0, 0};
    // A child that would pass the container's far edge starts a new line beside the
    // last (below it for a horizontal list), `spacing` apart: a grid on a narrow screen.
    bool wrap = false;

    bool LaysOutInterface() const override { return true; }
};

}  // namespace platform
