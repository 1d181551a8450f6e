#pragma once
// Shadow prints on the ground (render/ internal). No GL here, so the geometry
// is testable headless.
#include "platform/core/Math.h"
#include "platform/render/Primitives.h"

#include <cstdint>
#include <vector>

namespace platform::render {

// The distinct corners of a mesh (seams and poles repeat positions): all a
// print needs of the shape.
std::vector<Vector3> ShadowCorners(const MeshData& mesh);

// Appends the print of one convex shape whose corners, already flattened onto
// a level plane along the light, are `flattened` (all at one height): the
// convex hull of their x and z as one fan. A convex shape's shadow is that
// outline, so a few wide triangles stand in for the many thin ones of its lit
// half (a software renderer pays for every triangle it sets up). A print with
// no area (a shape seen edge-on along the light) adds nothing. `hull` is
// scratch space kept between calls.
void AppendConvexPrint(const std::vector<Vector3>& flattened, std::vector<Vector3>& points,
                       std::vector<uint32_t>& indices, std::vector<Vector3>& hull);

// Takes out of `indices` the fans (as AppendConvexPrint makes them) of prints
// lying wholly inside another one: the stencil darkens each pixel once, so such
// a print only costs the rasteriser its pixels again (a hand inside the body's
// print, a trunk's inside its crown's). A print that only reaches another's edge
// is kept.
void DropCoveredPrints(const std::vector<Vector3>& points, std::vector<uint32_t>& indices);

}  // namespace platform::render
