#include "platform/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::render {

namespace {

struct V3 {
    float x, y, z;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }

uint32_t Add(MeshData& m, V3 p, V3 n) {
    m.vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}});
    return static_cast<uint32_t>(m.vertices.size() - 1);
}
void Tri(MeshData& m, uint32_t a, uint32_t b, uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }

// A square face 2 * half wide at `lift` from the origin along its normal n, with
// u, v along its sides and cross(u, v) = n; in cells x cells quads.
void Face(MeshData& m, V3 n, V3 u, V3 v, float half, int cells = 1, float lift = 0.5f) {
    const V3 c = n * lift;
    const uint32_t first = static_cast<uint32_t>(m.vertices.size());
    const uint32_t row = static_cast<uint32_t>(cells + 1);
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            const float s = (2.f * static_cast<float>(i) / static_cast<float>(cells) - 1.f) * half;
            const float t = (2.f * static_cast<float>(j) / static_cast<float>(cells) - 1.f) * half;
            Add(m, c + u * s + v * t, n);
        }
    for (uint32_t j = 0; j < static_cast<uint32_t>(cells); ++j)
        for (uint32_t i = 0; i < static_cast<uint32_t>(cells); ++i) {
            const uint32_t a = first + j * row + i, b = a + 1, d = b + row, e = a + row;
            Tri(m, a, b, d);
            Tri(m, a, d, e);
        }
}

// A point of a profile turned about the y axis: radius, height and the normal's (radial, y) parts.
struct ProfilePoint {
    float r, y, nr, ny;
};

// Turns a profile (listed from the top down) about y into a closed band of quads.
void Revolve(MeshData& m, const std::vector<ProfilePoint>& profile, int slices) {
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    const uint32_t ring = static_cast<uint32_t>(slices + 1);  // the seam is doubled
    for (const ProfilePoint& p : profile)
        for (int j = 0; j <= slices; ++j) {
            const float t = 2 * std::numbers::pi_v<float> * static_cast<float>(j) / static_cast<float>(slices);
            const float c = std::cos(t), s = std::sin(t);
            Add(m, {p.r * c, p.y, p.r * s}, {p.nr * c, p.ny, p.nr * s});
        }
    for (uint32_t i = 0; i + 1 < profile.size(); ++i)
        for (uint32_t j = 0; j < static_cast<uint32_t>(slices); ++j) {
            const uint32_t a = base + i * ring + j, d = a + 1;
            const uint32_t b = a + ring, c = b + 1;
            Tri(m, a, d, b);
            Tri(m, d, c, b);
        }
}

// A flat disc of radius 1 at height y facing up (+1) or down (-1).
void Disc(MeshData& m, float y, float facing, int slices) {
    const uint32_t centre = Add(m, {0, y, 0}, {0, facing, 0});
    const uint32_t first = static_cast<uint32_t>(m.vertices.size());
    for (int j = 0; j <= slices; ++j) {
        const float t = 2 * std::numbers::pi_v<float> * static_cast<float>(j) / static_cast<float>(slices);
        Add(m, {std::cos(t), y, std::sin(t)}, {0, facing, 0});
    }
    for (uint32_t j = 0; j < static_cast<uint32_t>(slices); ++j) {
        if (facing > 0) Tri(m, centre, first + j + 1, first + j);
        else Tri(m, centre, first + j, first + j + 1);
    }
}

// Quarter arc of the unit circle from the pole (angle 0) to the equator, offset in y.
void Arc(std::vector<ProfilePoint>& out, int stacks, float yOffset, bool top) {
    for (int i = 0; i <= stacks; ++i) {
        const int k = top ? i : stacks - i;
        const float a = std::numbers::pi_v<float> * 0.5f * static_cast<float>(k) / static_cast<float>(stacks);
        const float r = std::sin(a), y = std::cos(a) * (top ? 1.f : -1.f);
        out.push_back({r, y + yOffset, r, y});
    }
}

}  // namespace

MeshData MakeBox(int topCells) {
    MeshData m;
    const float h = 0.5f;
    Face(m, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, h);
    Face(m, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, h);
    Face(m, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, h, std::max(topCells, 1));
    Face(m, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}, h);
    Face(m, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, h);
    Face(m, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}, h);
    return m;
}

MeshData MakePlane(int cells) {
    MeshData m;
    Face(m, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, 0.5f, std::max(cells, 1), 0.f);
    return m;
}

MeshData MakeSphere(int slices, int stacks) {
    MeshData m;
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= stacks; ++i) {
        const float a = std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(stacks);
        profile.push_back({std::sin(a), std::cos(a), std::sin(a), std::cos(a)});
    }
    Revolve(m, profile, slices);
    return m;
}

MeshData MakeCylinder(int slices) {
    MeshData m;
    Revolve(m, {{1, 1, 1, 0}, {1, -1, 1, 0}}, slices);
    Disc(m, 1, 1, slices);
    Disc(m, -1, -1, slices);
    return m;
}

MeshData MakeCapsule(float halfStraight, int slices, int capStacks) {
    MeshData m;
    std::vector<ProfilePoint> profile;
    Arc(profile, capStacks, halfStraight, true);
    Arc(profile, capStacks, -halfStraight, false);
    Revolve(m, profile, slices);
    return m;
}

}  // namespace platform::render
