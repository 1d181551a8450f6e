/*
 * Turns a drag into a launch vector in stages without keeping state: its length and vertical
 * direction give a pitch, the pitch an elevation, and its length the draw.
 */
#include "combat/DragRule.h"

#include <algorithm>
#include <cmath>

namespace game::DragRule {

using platform::Vector3;

float Pitch(const Vector3& start, const Vector3& point, float pitch) {
    const float d = glm::distance(start, point);
    // A drag 0.2 units upward gives 15 degrees.
    if (point.y > start.y) pitch = kPitchPerUnit * d;
    else if (point.y < start.y) pitch = -kPitchPerUnit * d;
    return std::clamp(pitch, -kPitchLimit, kPitchLimit);
}

float Elevation(float pitch) { return std::trunc((kPitchLimit - pitch) * 100.f / (2 * kPitchLimit)); }

float Draw(float d) { return std::clamp(d * kDrawPerUnit, 0.f, 100.f); }

Vector3 Launch(const Vector3& muzzle, const Vector3& aimPoint, float elevation, float draw) {
    return LaunchAlong(AimDirection(muzzle, aimPoint), elevation, draw);
}

Vector3 AimDirection(const Vector3& muzzle, const Vector3& aimPoint) {
    const Vector3 toTarget = aimPoint - muzzle;
    return glm::length(toTarget) > 0 ? glm::normalize(toTarget) : Vector3(0, 0, 0);
}

Vector3 LaunchAlong(const Vector3& n, float elevation, float draw) {
    // The elevation replaces n.y, so a steeper aim only shortens the flat part; elevation 50 at
    // draw 100 gives y of about 7.41.
    return Vector3(n.x, elevation / 100.f, n.z) * kLaunchScale * draw / kLaunchDivisor;
}

}  // namespace game::DragRule
