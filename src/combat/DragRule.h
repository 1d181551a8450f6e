#pragma once
// The player's drag-to-aim rule as plain arithmetic: how a drag between two
// converted touch points sets the pitch, the elevation and the draw, and what
// launch vector a release makes of them. The player controller runs it on real
// touches; the autoplay bot solves it for the drag that reaches a target.
#include "platform/core/Math.h"

namespace game::DragRule {

// The constants are tuned to the level camera (see the level scenes' cameras).
inline constexpr float kDragDepth = 10;     // units in front of the camera a touch point is taken at
inline constexpr float kDragScale = 30;     // the world point is divided by this
inline constexpr float kPitchPerUnit = 75;  // degrees of pitch per unit of drag
inline constexpr float kPitchLimit = 35;    // degrees either way
inline constexpr float kDrawPerUnit = 600;  // draw per unit of drag, up to 100
inline constexpr float kLaunchScale = 18.52026f;
inline constexpr float kLaunchDivisor = 125;

// The pitch after dragging from `start` to `point`: level with the start it keeps `pitch`.
float Pitch(const platform::Vector3& start, const platform::Vector3& point, float pitch);
// The elevation value of a pitch, 0..100, whole: pitch 35 gives 0, pitch -35 gives 100.
float Elevation(float pitch);
// The draw of a drag of converted length `d`, 0..100.
float Draw(float d);
// The launch vector toward `aimPoint` from `muzzle` for an elevation (0..100) and a
// draw (0..100), before the release's random offset. Not normalised: the
// elevation lifts the shot on top of the flat direction.
platform::Vector3 Launch(const platform::Vector3& muzzle, const platform::Vector3& aimPoint, float elevation, float draw);
// Launch in two steps, for a solver that tries many drags at one aim point:
// the unit direction toward it (zero when the two points meet), then the launch along it.
platform::Vector3 AimDirection(const platform::Vector3& muzzle, const platform::Vector3& aimPoint);
platform::Vector3 LaunchAlong(const platform::Vector3& direction, float elevation, float draw);

}  // namespace game::DragRule
