#include "platform/render/Horizon.h"

#include <algorithm>
#include <cmath>

namespace platform::render {

float SkyBottom(const Matrix4& m) {
    // A world direction d (w = 0) lands at (x, y, w) = P d on the screen's
    // projective plane, P being the x, y and w rows of the matrix. The level
    // directions (d.y = 0) make the horizon line through the images of +x and
    // +z; for a point of the screen the side of that line tells whether its
    // ray climbs, and the image of +y tells which side that is.
    auto image = [&](int column) { return Vector3(m[column][0], m[column][1], m[column][3]); };
    const Vector3 line = glm::cross(image(0), image(2));
    const float up = glm::dot(line, image(1));
    if (!std::isfinite(up) || std::fabs(up) < 1e-12f || glm::length(Vector2(line)) < 1e-12f) return -1;
    auto climbs = [&](float x, float y) { return (line.x * x + line.y * y + line.z) * up > 0; };
    // The lowest point of the screen square on the rising side: a corner, or where the line crosses an edge.
    float lowest = 2;
    for (float x : {-1.f, 1.f})
        for (float y : {-1.f, 1.f})
            if (climbs(x, y)) lowest = std::min(lowest, y);
    for (float x : {-1.f, 1.f})
        if (std::fabs(line.y) > 1e-12f) {
            const float y = -(line.x * x + line.z) / line.y;
            if (y >= -1 && y <= 1) lowest = std::min(lowest, y);
        }
    for (float y : {-1.f, 1.f})
        if (std::fabs(line.x) > 1e-12f) {
            const float x = -(line.y * y + line.z) / line.x;
            if (x >= -1 && x <= 1) lowest = std::min(lowest, y);
        }
    return std::isfinite(lowest) ? std::max(lowest, -1.f) : -1.f;
}

}  // namespace platform::render
