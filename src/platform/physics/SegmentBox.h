#pragma once
// The closest points between a line segment and a solid box centred on the
// origin and square to the axes: what a capsule's contact with a box comes
// down to (the capsule is a segment grown by its radius, Bullet's box a smaller
// box grown by its margin).
#include "platform/core/Math.h"

namespace platform::physics {

struct SegmentBoxClosest {
    float t = 0;           // along the segment: 0 at its start, 1 at its end
    Vector3 onSegment{0};  // the segment's point nearest the box
    Vector3 onBox{0};      // the box's point nearest the segment (inside it when they meet)
    float distance2 = 0;   // squared distance between the two; 0 when the segment meets the box
};

// `half` holds the box's half sizes (none negative). Where a stretch of the
// segment is equally near (lying flat on a face), the point nearest its start is taken.
SegmentBoxClosest ClosestSegmentBox(const Vector3& start, const Vector3& end, const Vector3& half);

}  // namespace platform::physics
