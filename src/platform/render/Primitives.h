#pragma once
// Triangle meshes of the primitive shapes, built on the CPU (no GL here, so the
// geometry is testable headless). Every mesh is a unit shape the renderer scales:
// box and plane 1 x 1 (x 1 in y for the box), sphere radius 1, cylinder radius 1
// from y -1 to 1, capsule radius 1 with its straight part from -h to h.
// Triangles wind so that cross(b - a, c - a) points out of the surface.
#include <cstdint>
#include <vector>

namespace platform::render {

struct Vertex {
    float position[3];
    float normal[3];
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle
};

// `topCells` (`cells`): the top face cut into that many cells along each side,
// for light worked out at the vertices across a wide floor.
MeshData MakeBox(int topCells = 1);
MeshData MakePlane(int cells = 1);
MeshData MakeSphere(int slices, int stacks);
MeshData MakeCylinder(int slices);
// `halfStraight`: half the length of the straight part, in radii (0 is a sphere).
MeshData MakeCapsule(float halfStraight, int slices, int capStacks);

}  // namespace platform::render
