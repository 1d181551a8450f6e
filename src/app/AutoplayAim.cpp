#include "app/AutoplayAim.h"

#include "combat/DragRule.h"

#include <cmath>
#include <optional>

namespace app {

using platform::Vector3;
namespace rule = game::DragRule;

namespace {
constexpr float kFarBelow = -1e6f;
// Pixels between the samples of the scan; roots are refined between them.
constexpr float kScanStep = 2;

// What a drag sets: the elevation is whole and the draw stops at 100, so
// neighbouring drags of the scan often set the same pair, and fly the same path.
struct Controls {
    float elevation;
    float draw;
    bool operator==(const Controls&) const = default;
};

Controls ControlsFor(const AimProblem& p, float pixels) {
    // A vertical drag: the converted points differ in y only, so the pitch's sign is the drag's.
    const float d = std::abs(pixels) * p.unitsPerPixel;
    const Vector3 start(0, 0, 0);
    const Vector3 end(0, pixels > 0 ? -d : d, 0);
    return {rule::Elevation(rule::Pitch(start, end, 0)), rule::Draw(d)};
}

// What every drag of one problem shares: the flat direction of the shot and the distance to go.
struct Course {
    Vector3 direction;
    float range;
    explicit Course(const AimProblem& p)
        : direction(rule::AimDirection(p.muzzle, p.aimPoint)),
          range(glm::length(Vector3(p.hitPoint.x - p.muzzle.x, 0, p.hitPoint.z - p.muzzle.z))) {}
};

float MissWith(const AimProblem& p, const Course& course, const Controls& c, float* flightTime) {
    const Vector3 v = rule::LaunchAlong(course.direction, c.elevation, c.draw);
    const float range = course.range;
    const float speed = std::sqrt(v.x * v.x + v.z * v.z);
    if (speed < 1e-4f) return kFarBelow;
    const float t = range / speed;
    if (flightTime) *flightTime = t;
    const float y = p.muzzle.y + v.y * t + 0.5f * p.gravity.y * t * t;
    return y - p.hitPoint.y;
}

}  // namespace

float MissFor(const AimProblem& p, float pixels, float* flightTime) {
    return MissWith(p, Course(p), ControlsFor(p, pixels), flightTime);
}

AimSolution SolveDrag(const AimProblem& p) {
    const Course course(p);
    auto missFor = [&](float pixels, float* flightTime = nullptr) {
        return MissWith(p, course, ControlsFor(p, pixels), flightTime);
    };
    AimSolution best;
    std::optional<float> bestSlope;
    float nearest = kFarBelow;
    auto consider = [&](float pixels, float slope) {
        if (bestSlope && std::abs(slope) >= *bestSlope) return;
        bestSlope = std::abs(slope);
        best.reaches = true;
        best.pixels = pixels;
        best.miss = missFor(pixels, &best.flightTime);
    };
    float prevX = -p.maxUp;
    Controls prevControls = ControlsFor(p, prevX);
    float prevY = MissWith(p, course, prevControls, nullptr);
    for (float x = -p.maxUp + kScanStep; x <= p.maxDown + 1e-3f; x += kScanStep) {
        const Controls controls = ControlsFor(p, x);
        const float y = controls == prevControls ? prevY : MissWith(p, course, controls, nullptr);
        if (std::abs(y) < std::abs(nearest)) {
            nearest = y;
            if (!best.reaches) {
                best.pixels = x;
                best.miss = missFor(x, &best.flightTime);
            }
        }
        if ((prevY <= 0) != (y <= 0) && prevY > kFarBelow && y > kFarBelow) {
            // Bisect the sign change.
            float lo = prevX, hi = x, ylo = prevY;
            for (int i = 0; i < 24; ++i) {
                const float mid = 0.5f * (lo + hi);
                const float ym = missFor(mid);
                if ((ym <= 0) == (ylo <= 0)) {
                    lo = mid;
                    ylo = ym;
                } else {
                    hi = mid;
                }
            }
            // The elevation is a whole number, so the miss can jump across zero: take the nearer side.
            consider(std::abs(missFor(lo)) <= std::abs(missFor(hi)) ? lo : hi, (y - prevY) / (x - prevX));
        }
        prevX = x;
        prevY = y;
        prevControls = controls;
    }
    return best;
}

}  // namespace app
