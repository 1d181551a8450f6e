#pragma once
// Where a widget goes while its canvas is taller than wide (a phone held
// upright): a layout made for a landscape screen cannot always just be scaled
// there, so a widget may say other anchors, pivot, position or size, and a
// scale (a whole group of widgets made larger for a finger). Fields left out
// keep the widget's ScreenRect values. Read by the layout on every query, so
// turning the screen moves the widget at once; the landscape values are never
// touched. Meant for widgets that stay put: one whose anchored position is
// moved at run time is moved in the layout that is in force.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <limits>

namespace platform {

class PortraitRect : public Component {
public:
    bool LaysOutInterface() const override { return true; }
    static constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();

    Vector2 anchorMin{kUnset, kUnset};
    Vector2 anchorMax{kUnset, kUnset};
    Vector2 pivot{kUnset, kUnset};
    Vector2 anchoredPosition{kUnset, kUnset};
    Vector2 sizeDelta{kUnset, kUnset};
    // Multiplies the object's own scale while upright.
    Vector2 scale{1, 1};
};

}  // namespace platform
