#pragma once
// The ground's mesh in world space, its two-unit tiles baked into the
// vertices (render/ internal; no GL here, so the geometry is testable
// headless). Near the eye every tile is its own pair of triangles carrying its
// shade, so the fragment program only passes a colour on; beyond the reach of
// the tiles wide cells carry the light and fog alone: a software renderer pays
// for every small triangle at the horizon.
#include "platform/core/Math.h"

#include <cstdint>
#include <vector>

namespace platform::render {

struct GroundVertex {
    float position[3];
    float normal[3];
    float tile;  // the tile's shade: -0.5 or 0.5 by the checker, 0 out of the tiles' reach
};

// A level, axis-aligned ground in world coordinates: a box from `low` to
// `high`, or a plane when both are at one height.
struct GroundArea {
    Vector3 low{0}, high{0};
    bool operator==(const GroundArea&) const = default;
};

inline constexpr float kTileSize = 2;
// How wide a cell beyond the tiles may be, in tiles along a side: the light
// and fog change slowly there, but not across the whole arena; farther out a
// cell may be as wide as a quarter of its distance, so a far-reaching plane
// stays a few thousand triangles.
inline constexpr int kWideCellTiles = 8;

// Builds the ground's triangles (wound as the primitives are, out of the
// solid) with every tile within `tileReach` of `eye` whole and the rest in
// wide cells, watertight where the two meet. The top faces up; a box's other
// faces are plain (one quad each, no tiles).
void BuildGroundMesh(const GroundArea& area, const Vector3& eye, float tileReach, std::vector<GroundVertex>& vertices,
                     std::vector<uint32_t>& indices);

}  // namespace platform::render
