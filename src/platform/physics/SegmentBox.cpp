#include "platform/physics/SegmentBox.h"

#include <algorithm>

namespace platform::physics {

namespace {
// Squared distance from `p` to the box, and the box's point nearest it.
float Distance2(const Vector3& p, const Vector3& half, Vector3& onBox) {
    onBox = glm::clamp(p, -half, half);
    const Vector3 d = p - onBox;
    return glm::dot(d, d);
}
}  // namespace

SegmentBoxClosest ClosestSegmentBox(const Vector3& start, const Vector3& end, const Vector3& half) {
    // The squared distance along the segment is convex and, between the places
    // where the segment crosses one of the six face planes, a single quadratic:
    // its least value on each such stretch is found exactly, the least of those kept.
    const Vector3 d = end - start;
    float cuts[8];
    int n = 0;
    cuts[n++] = 0;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        for (const float face : {-half[i], half[i]}) {
            const float t = (face - start[i]) / d[i];
            if (!(t > 0 && t < 1)) continue;
            // In order as they come (six at most).
            int k = n++;
            for (; k > 1 && cuts[k - 1] > t; --k) cuts[k] = cuts[k - 1];
            cuts[k] = t;
        }
    }
    cuts[n++] = 1;

    SegmentBoxClosest best;
    best.distance2 = -1;
    for (int k = 0; k + 1 < n; ++k) {
        const float a = cuts[k], b = cuts[k + 1];
        const Vector3 mid = start + d * (0.5f * (a + b));
        // On this stretch each axis is below, inside or above the box throughout.
        float num = 0, den = 0;
        for (int i = 0; i < 3; ++i) {
            float off;
            if (mid[i] > half[i]) off = start[i] - half[i];
            else if (mid[i] < -half[i]) off = start[i] + half[i];
            else continue;
            num += off * d[i];
            den += d[i] * d[i];
        }
        const float t = den > 0 ? std::clamp(-num / den, a, b) : a;
        const Vector3 p = start + d * t;
        Vector3 onBox;
        const float dist2 = Distance2(p, half, onBox);
        if (best.distance2 < 0 || dist2 < best.distance2) {
            best = {t, p, onBox, dist2};
            if (dist2 == 0) break;
        }
    }
    return best;
}

}  // namespace platform::physics
