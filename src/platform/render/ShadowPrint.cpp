#include "platform/render/ShadowPrint.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace platform::render {

namespace {

// Twice the signed area of o-a-b in the ground plane (x, z): positive turning one way.
float Turn(const Vector3& o, const Vector3& a, const Vector3& b) {
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
}

}  // namespace

std::vector<Vector3> ShadowCorners(const MeshData& mesh) {
    std::vector<Vector3> corners;
    for (const Vertex& v : mesh.vertices) {
        const Vector3 p(v.position[0], v.position[1], v.position[2]);
        if (std::none_of(corners.begin(), corners.end(), [&](const Vector3& c) { return glm::distance(c, p) < 1e-5f; }))
            corners.push_back(p);
    }
    return corners;
}

void AppendConvexPrint(const std::vector<Vector3>& flattened, std::vector<Vector3>& points,
                       std::vector<uint32_t>& indices, std::vector<Vector3>& hull) {
    hull.assign(flattened.begin(), flattened.end());
    std::sort(hull.begin(), hull.end(), [](const Vector3& a, const Vector3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    if (hull.size() < 3) return;
    // Andrew's monotone chain, the lower then the upper half, built straight into `points`.
    const size_t first = points.size();
    const auto size = [&] { return points.size() - first; };
    for (const Vector3& p : hull) {
        while (size() >= 2 && Turn(points[points.size() - 2], points.back(), p) <= 0) points.pop_back();
        points.push_back(p);
    }
    const size_t lower = size() + 1;
    for (size_t i = hull.size() - 1; i-- > 0;) {
        while (size() >= lower && Turn(points[points.size() - 2], points.back(), hull[i]) <= 0) points.pop_back();
        points.push_back(hull[i]);
    }
    points.pop_back();  // the loop came back to the first corner
    const size_t corners = size();
    if (corners < 3) {
        points.resize(first);
        return;
    }
    const auto f = static_cast<uint32_t>(first);
    for (uint32_t i = 1; i + 1 < corners; ++i) indices.insert(indices.end(), {f, f + i, f + i + 1});
}

void DropCoveredPrints(const std::vector<Vector3>& points, std::vector<uint32_t>& indices) {
    // Each fan: corners first .. first + count - 1 in turn, triangles (first, first + i, first + i + 1).
    struct Print {
        uint32_t first, count;
        size_t from, to;  // its triangles in `indices`
        float x0, z0, x1, z1;
    };
    std::vector<Print> prints;
    for (size_t t = 0; t + 2 < indices.size();) {
        Print p{indices[t], 2, t, t, 0, 0, 0, 0};
        while (p.to + 2 < indices.size() && indices[p.to] == p.first) {
            ++p.count;
            p.to += 3;
        }
        p.x0 = p.x1 = points[p.first].x;
        p.z0 = p.z1 = points[p.first].z;
        for (uint32_t k = 1; k < p.count; ++k) {
            const Vector3& c = points[p.first + k];
            p.x0 = std::min(p.x0, c.x), p.x1 = std::max(p.x1, c.x);
            p.z0 = std::min(p.z0, c.z), p.z1 = std::max(p.z1, c.z);
        }
        prints.push_back(p);
        t = p.to;
    }
    // Strictly inside: every corner of `a` a little inside every edge of `b`
    // (rounding at a shared edge must not drop a pixel).
    const auto inside = [&](const Print& a, const Print& b) {
        if (a.x0 <= b.x0 || a.x1 >= b.x1 || a.z0 <= b.z0 || a.z1 >= b.z1) return false;
        for (uint32_t e = 0; e < b.count; ++e) {
            const Vector3& u = points[b.first + e];
            const Vector3& v = points[b.first + (e + 1) % b.count];
            const float margin = 1e-3f * (std::fabs(v.x - u.x) + std::fabs(v.z - u.z));
            for (uint32_t k = 0; k < a.count; ++k)
                if (Turn(u, v, points[a.first + k]) <= margin) return false;
        }
        return true;
    };
    // The fans kept move toward the front, in order: compacted in place.
    size_t kept = 0;
    for (const Print& a : prints)
        if (std::none_of(prints.begin(), prints.end(), [&](const Print& b) { return &a != &b && inside(a, b); })) {
            std::copy(indices.begin() + static_cast<std::ptrdiff_t>(a.from), indices.begin() + static_cast<std::ptrdiff_t>(a.to),
                      indices.begin() + static_cast<std::ptrdiff_t>(kept));
            kept += a.to - a.from;
        }
    indices.resize(kept);
}

}  // namespace platform::render
