#pragma once
// Base of the widgets that draw something in their ScreenRect (texts, images).
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class ScreenRect;

class Graphic : public Component {
public:
    // Tint; its alpha is the widget's opacity.
    Color color;
    // Takes taps: a tap on it goes to the button it belongs to and does not reach widgets below.
    bool raycastTarget = true;

    // The rectangle it draws in (the ScreenRect of its object); null if it has none.
    ScreenRect* rectTransform() const;
    // color.a times the alpha of every CanvasGroup above: the opacity to draw with.
    float EffectiveAlpha() const;
};

}  // namespace platform
