#include "combat/FloatText.h"

#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace game {

ARCHERY_KIND(FloatText) {
    kind.Field("Head", &FloatText::Head)
        .Field("Other", &FloatText::Other)
        .Field("textFloat", &FloatText::textFloat)
        .Field("headOffset", &FloatText::headOffset);
}

void FloatText::SetText(const std::string& txt, bool isHead) {
    if (textFloat) {
        textFloat->text = txt;
        textFloat->color = (isHead ? Head : Other).ToColor();
    }
    if (isHead)
        if (ScreenRect* rect = gameObject().GetComponent<ScreenRect>()) rect->anchoredPosition += headOffset;
    Destroy(&gameObject(), kLifetime);
}

}  // namespace game
