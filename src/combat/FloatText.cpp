/*
 * Fills in a floating number: writes and colours its text, shifts it off the hit point, pulls it
 * back on screen and schedules its object's destruction.
 */
#include "combat/FloatText.h"

#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/Text.h"

#include <algorithm>

using namespace platform;

namespace game {

ARCHERY_KIND(FloatText) {
    kind.Field("Head", &FloatText::Head)
        .Field("Other", &FloatText::Other)
        .Field("textFloat", &FloatText::textFloat)
        .Field("headOffset", &FloatText::headOffset)
        .Field("otherOffset", &FloatText::otherOffset);
}

void FloatText::SetText(const std::string& txt, bool isHead) {
    if (textFloat) {
        textFloat->text = txt;
        textFloat->color = (isHead ? Head : Other).ToColor();
    }
    if (ScreenRect* rect = gameObject().GetComponent<ScreenRect>()) {
        // Added to the current position, so the number must already stand at the hit; a second
        // call would shift it again.
        rect->anchoredPosition += isHead ? headOffset : otherOffset;
        KeepOnScreen(*rect);
    }
    Destroy(&gameObject(), kLifetime);
}

void FloatText::KeepOnScreen(ScreenRect& rect) {
    const Canvas* canvas = rect.canvas();
    if (!canvas || canvas->worldSpace) return;
    // A hit near the edge would push its number (and the offset beside it) out of sight.
    const Rect box = rect.screenRect();
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // Positive moves right: a left edge at -30 gives 30, a right edge 20 past the screen gives
    // -20. A left overrun wins when both edges stick out.
    const float dx = box.xMin() < 0 ? -box.xMin() : box.xMax() > w ? w - box.xMax() : 0;
    const float dy = box.yMin() < 0 ? -box.yMin() : box.yMax() > h ? h - box.yMax() : 0;
    const float scale = std::max(canvas->scaleFactor(), 1e-6f);
    // Pixels become canvas units here: 30 pixels at scale factor 2 move it by 15.
    rect.anchoredPosition += Vector2(dx, dy) / scale;
}

}  // namespace game
