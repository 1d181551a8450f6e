#include "combat/FloatText.h"

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/Text.h"

#include <algorithm>

using namespace platform;

namespace game {

ARCHERY_KIND(FloatText) {
    kind.Field("Head", &FloatText::Head)
        .Field("Other", &FloatText::Other)
        .Field("textFloat", &FloatText::textFloat)
        .Field("riseSpeed", &FloatText::riseSpeed)
        .Field("fadeDelay", &FloatText::fadeDelay)
        .Field("fadeTime", &FloatText::fadeTime)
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

void FloatText::OnUpdate() {
    const float dt = Time::deltaTime();
    age_ += dt;
    if (ScreenRect* rect = gameObject().GetComponent<ScreenRect>()) rect->anchoredPosition.y += riseSpeed * dt;
    if (!textFloat || fadeTime <= 0) return;
    if (startAlpha_ < 0) startAlpha_ = textFloat->color.a;
    const float left = 1 - std::clamp((age_ - fadeDelay) / fadeTime, 0.f, 1.f);
    textFloat->color.a = startAlpha_ * left;
}

}  // namespace game
