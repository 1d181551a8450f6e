/*
 * Maps linear progress onto easing curves with stateless arithmetic.
 */
#include "platform/tween/Ease.h"

#include <cmath>

namespace platform {

float Evaluate(Ease ease, float t) {
    // Returning the ends directly keeps them exact, whatever rounding a curve has.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        // Two parabolas meet at 0.5: t = 0.25 gives 0.125, and t = 0.75 gives 1 - 2 * 0.0625 =
        // 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            const float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            const float u = 1 - t;
            return 1 - 4 * u * u * u;
        }
        case Ease::InOutSine: return 0.5f - 0.5f * std::cos(t * 3.14159265358979f);
    }
    return t;
}

}  // namespace platform
