#include "platform/render/ShadowPrint.h"

#include <algorithm>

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

}  // namespace platform::render
