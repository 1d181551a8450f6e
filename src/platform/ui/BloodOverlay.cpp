/*
 * Eases an overlay's opacity into its allowed range, one clamped step per update on unscaled time.
 */
#include "platform/ui/BloodOverlay.h"

#include "platform/core/Time.h"
#include "platform/data/Registry.h"

#include <algorithm>
#include <cmath>

namespace platform {

ARCHERY_KIND(BloodOverlay) {
    kind.Field("fadeSpeed", &BloodOverlay::fadeSpeed)
        .Field("minAlpha", &BloodOverlay::minAlpha)
        .Field("maxAlpha", &BloodOverlay::maxAlpha)
        .Field("alpha", &BloodOverlay::alpha)
        .Field("color", &BloodOverlay::color)
        .Field("sprite", &BloodOverlay::sprite);
}

void BloodOverlay::Step(float seconds) {
    // NaN needs its own test because std::clamp would hand it back unchanged.
    auto unit = [](float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); };
    // A range given upside down is still a range.
    const float lo = unit(std::min(minAlpha, maxAlpha));
    const float hi = unit(std::max(minAlpha, maxAlpha));
    float a = unit(alpha);
    const float step = fadeSpeed > 0 && seconds > 0 ? fadeSpeed * seconds : 0.f;
    // The bound stops an overshoot: from 0.4 with a step of 0.2 and an upper limit of 0.3, alpha
    // lands on 0.3, not 0.2.
    if (a < lo) a = std::min(lo, a + step);
    else if (a > hi) a = std::max(hi, a - step);
    alpha = a;
}

void BloodOverlay::OnUpdate() { Step(Time::unscaledDeltaTime()); }

}  // namespace platform
