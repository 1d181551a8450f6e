/*
 * Registers the fields that drawable widgets share and works out their final opacity.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/data/Registry.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ScreenRect.h"

#include <algorithm>

namespace platform {

ARCHERY_KIND(Graphic) { kind.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget); }

ScreenRect* Graphic::rectTransform() const { return gameObject().GetComponent<ScreenRect>(); }

float Graphic::EffectiveAlpha() const {
    // A colour alpha of 0.8 below a single group at 0.5 gives 0.4.
    return std::clamp(color.a, 0.f, 1.f) * CanvasGroup::AlphaAt(gameObject());
}

}  // namespace platform
