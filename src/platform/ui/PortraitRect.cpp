/*
 * Registers the upright-canvas values by name; an anchor, pivot, position or size left unset stays
 * NaN, which the layout takes as keeping the ScreenRect's value.
 */
#include "platform/ui/PortraitRect.h"

#include "platform/data/Registry.h"

namespace platform {

ARCHERY_KIND(PortraitRect) {
    kind.Field("anchorMin", &PortraitRect::anchorMin)
        .Field("anchorMax", &PortraitRect::anchorMax)
        .Field("pivot", &PortraitRect::pivot)
        .Field("anchoredPosition", &PortraitRect::anchoredPosition)
        .Field("sizeDelta", &PortraitRect::sizeDelta)
        .Field("scale", &PortraitRect::scale);
}

}  // namespace platform
