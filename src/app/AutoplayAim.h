#pragma once
// Solving the player's release rule for a target: which vertical drag, in
// screen pixels, sends the arrow through a given point. The rule is the game's
// own (combat/DragRule); the flight is the arrow's (launch vector as the
// initial velocity, gravity, no drag). A person learns this by eye from the
// dotted preview; the bot computes it and then adds a person's errors.
#include "platform/core/Math.h"

namespace app {

struct AimProblem {
    platform::Vector3 muzzle{0, 0, 0};    // where the arrow starts
    platform::Vector3 aimPoint{0, 0, 0};  // the player's target: the flat direction points at it
    platform::Vector3 hitPoint{0, 0, 0};  // where the arrow should pass (the body, or the head)
    platform::Vector3 gravity{0, -9.81f, 0};
    float unitsPerPixel = 0;  // converted drag length per screen pixel of a vertical drag
    float maxDown = 0;        // pixels of room below the press point
    float maxUp = 0;          // and above it
};

struct AimSolution {
    bool reaches = false;  // some drag passes through the point; otherwise the nearest miss
    float pixels = 0;      // the drag: > 0 moves the finger down (raises the shot), < 0 up
    float miss = 0;        // height of the path above the hit point where it gets there (units)
    float flightTime = 0;  // seconds to get there
};

// The height of the path above `hitPoint` where the path reaches its distance,
// for a drag of `pixels`; `flightTime` gets the time. A path that never gets
// there (no draw) reads as far below.
float MissFor(const AimProblem& problem, float pixels, float* flightTime = nullptr);

// The drag that passes through the hit point and forgives a misjudged drag
// the most (the flattest slope of miss against pixels), or the nearest miss.
AimSolution SolveDrag(const AimProblem& problem);

}  // namespace app
