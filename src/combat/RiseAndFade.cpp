/*
 * Raises a label and fades it by its age, summed from frame times; visibleFor gives the matching
 * total lifetime.
 */
#include "combat/RiseAndFade.h"

#include "platform/core/Time.h"
#include "platform/data/Registry.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <limits>

using namespace platform;

namespace game {

ARCHERY_KIND(RiseAndFade) {
    kind.Field("text", &RiseAndFade::text)
        .Field("riseSpeed", &RiseAndFade::riseSpeed)
        .Field("fadeDelay", &RiseAndFade::fadeDelay)
        .Field("fadeTime", &RiseAndFade::fadeTime);
}

void RiseAndFade::OnUpdate() {
    const float dt = Time::deltaTime();
    age_ += dt;
    if (ScreenRect* rect = gameObject().GetComponent<ScreenRect>()) rect->anchoredPosition.y += riseSpeed * dt;
    // The rise above needs no label; a fadeTime of 0 must stop here, before the division.
    if (!text || fadeTime <= 0) return;
    // Read on the first frame: the creator may have coloured the label just after creating it.
    if (startAlpha_ < 0) startAlpha_ = text->color.a;
    // With fadeDelay 1 and fadeTime 2, age 2 gives half of startAlpha_; the clamp holds full
    // opacity before the delay.
    text->color.a = startAlpha_ * (1 - std::clamp((age_ - fadeDelay) / fadeTime, 0.f, 1.f));
}

float RiseAndFade::visibleFor() const {
    return fadeTime > 0 ? fadeDelay + fadeTime : std::numeric_limits<float>::infinity();
}

}  // namespace game
