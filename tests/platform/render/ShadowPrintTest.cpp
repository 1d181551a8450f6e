// A convex shape's shadow print is the hull of its flattened corners: the same
// outline as the lit half's triangles flattened one by one (their areas add up
// to its area, every corner lies inside it), for boxes, spheres and capsules
// under level, slanted and low light.
#ifdef ARCHERY_HAS_RENDER  // built with the renderer (ARCHERY_WINDOW)
#include "platform/render/ShadowPrint.h"

#include "platform/render/Primitives.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

using namespace platform;
using namespace platform::render;

namespace {

// The ground plane's (x, z) cross product of b - a and c - a.
float Cross(const Vector3& a, const Vector3& b, const Vector3& c) {
    return (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
}

Matrix4 Flatten(const Vector3& light, float height) {
    Matrix4 f(1);
    f[1] = Vector4(-light.x / light.y, 0, -light.z / light.y, 0);
    f[3] = Vector4(light.x / light.y * height, height, light.z / light.y * height, 1);
    return f;
}

TEST(ShadowPrint, IsTheOutlineOfTheLitHalfFlattened) {
    struct Shape {
        std::string name;
        MeshData mesh;
        Matrix4 model;
    };
    const Matrix4 turned = glm::rotate(glm::translate(Matrix4(1), {2, 1.5f, 7}), 0.7f, glm::normalize(Vector3(1, 2, 0.5f)));
    const Shape shapes[] = {
        {"box", MakeBox(), glm::scale(turned, {0.4f, 1.2f, 0.3f})},
        {"sphere", MakeSphere(8, 4), glm::scale(turned, Vector3(0.6f))},
        {"capsule", MakeCapsule(1.5f, 8, 2), glm::scale(turned, Vector3(0.1f))},
        {"mirrored box", MakeBox(), glm::scale(turned, {-0.5f, 0.5f, 0.5f})},
    };
    const Vector3 lights[] = {{0, -1, 0}, glm::normalize(Vector3(0.4f, -0.8f, 0.45f)), glm::normalize(Vector3(-1, -0.2f, 0.3f))};
    for (const Shape& s : shapes)
        for (const Vector3& light : lights) {
            const Matrix4 toGround = Flatten(light, 0.02f) * s.model;
            std::vector<Vector3> flat, points, hull;
            std::vector<uint32_t> indices;
            for (const Vertex& v : s.mesh.vertices)
                flat.emplace_back(toGround * Vector4(v.position[0], v.position[1], v.position[2], 1));
            // The lit half flattened triangle by triangle (how the prints were drawn before).
            const float outward = glm::determinant(glm::mat3(s.model)) < 0 ? -1.f : 1.f;
            float litArea = 0;
            for (size_t t = 0; t + 2 < s.mesh.indices.size(); t += 3) {
                const auto at = [&](size_t k) {
                    const Vertex& v = s.mesh.vertices[s.mesh.indices[t + k]];
                    return Vector3(s.model * Vector4(v.position[0], v.position[1], v.position[2], 1));
                };
                if (glm::dot(glm::cross(at(1) - at(0), at(2) - at(0)) * outward, light) > 0) continue;
                const uint32_t* i = &s.mesh.indices[t];
                litArea += std::fabs(Cross(flat[i[0]], flat[i[1]], flat[i[2]])) * 0.5f;
            }
            AppendConvexPrint(flat, points, indices, hull);
            ASSERT_GE(points.size(), 3u) << s.name;
            ASSERT_EQ(indices.size(), (points.size() - 2) * 3) << s.name;
            float area = 0;
            for (size_t t = 0; t < indices.size(); t += 3) {
                const float a = Cross(points[indices[t]], points[indices[t + 1]], points[indices[t + 2]]);
                EXPECT_GT(a, 0) << s.name << ": every triangle of the fan turns the same way";
                area += a * 0.5f;
            }
            EXPECT_NEAR(area, litArea, litArea * 1e-3f) << s.name << " under light " << light.x << " " << light.y << " " << light.z;
            for (const Vector3& p : points) EXPECT_NEAR(p.y, 0.02f, 1e-4f) << s.name;
            for (const Vector3& p : flat)
                for (size_t k = 0; k < points.size(); ++k)
                    EXPECT_GE(Cross(points[k], points[(k + 1) % points.size()], p), -1e-4f) << s.name << ": a corner outside the print";
        }
}

TEST(ShadowPrint, CornersAreEachDistinctPositionOnce) {
    struct Shape {
        MeshData mesh;
        size_t corners;
    };
    const Shape shapes[] = {{MakeBox(), 8}, {MakeSphere(8, 4), 8 * 3 + 2}, {MakeCylinder(8), 16 + 2}};
    for (const Shape& s : shapes) {
        const std::vector<Vector3> corners = ShadowCorners(s.mesh);
        EXPECT_EQ(corners.size(), s.corners);
        for (const Vertex& v : s.mesh.vertices) {
            const Vector3 p(v.position[0], v.position[1], v.position[2]);
            EXPECT_TRUE(std::any_of(corners.begin(), corners.end(), [&](const Vector3& c) { return glm::distance(c, p) < 1e-4f; }));
        }
    }
}

TEST(ShadowPrint, AppendsAfterWhatIsThereAndSkipsPrintsWithoutArea) {
    std::vector<Vector3> points{{9, 0, 9}}, hull;
    std::vector<uint32_t> indices{0, 0, 0};
    // Edge-on along the light: every corner on one line, no area to darken.
    AppendConvexPrint({{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {0.5f, 0, 0.5f}}, points, indices, hull);
    AppendConvexPrint({{0, 0, 0}, {1, 0, 0}}, points, indices, hull);
    EXPECT_EQ(points.size(), 1u);
    EXPECT_EQ(indices.size(), 3u);
    // A square with a corner twice and a point inside: four corners, two triangles after the first point.
    AppendConvexPrint({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {1, 0, 1}, {0.5f, 0, 0.5f}}, points, indices, hull);
    ASSERT_EQ(points.size(), 5u);
    ASSERT_EQ(indices.size(), 9u);
    for (size_t i = 3; i < indices.size(); ++i) EXPECT_GE(indices[i], 1u);
}

// A print wholly inside another adds no darkened pixel and is taken out; one
// that overlaps, reaches the other's edge or matches it exactly stays, and the
// kept fans are the prints' own triangles, in their order.
TEST(ShadowPrint, DropsOnlyPrintsLyingWhollyInsideAnother) {
    const auto square = [](float x, float z, float size) {
        return std::vector<Vector3>{{x, 0, z}, {x + size, 0, z}, {x + size, 0, z + size}, {x, 0, z + size}};
    };
    struct Case {
        std::string name;
        std::vector<std::vector<Vector3>> prints;
        std::vector<bool> kept;
    };
    const Case cases[] = {
        {"a hand inside the body", {square(0, 0, 4), square(1, 1, 1)}, {true, false}},
        {"the inner one first", {square(1, 1, 1), square(0, 0, 4)}, {false, true}},
        {"overlapping", {square(0, 0, 2), square(1, 1, 2)}, {true, true}},
        {"reaching the edge from inside", {square(0, 0, 4), square(0, 1, 1)}, {true, true}},
        {"the same print twice", {square(0, 0, 2), square(0, 0, 2)}, {true, true}},
        {"inside one that is inside a third", {square(0, 0, 8), square(1, 1, 4), square(2, 2, 1)}, {true, false, false}},
        {"a triangle inside a turned square",
         {{{0, 0, -3}, {3, 0, 0}, {0, 0, 3}, {-3, 0, 0}}, {{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}}},
         {true, false}},
        {"a triangle poking out of a turned square",
         {{{0, 0, -3}, {3, 0, 0}, {0, 0, 3}, {-3, 0, 0}}, {{-1, 0, -1}, {2.5f, 0, -1}, {0, 0, 1}}},
         {true, true}},
    };
    for (const Case& c : cases) {
        std::vector<Vector3> points, hull;
        std::vector<uint32_t> indices;
        std::vector<std::vector<uint32_t>> fans;
        for (const auto& p : c.prints) {
            const size_t before = indices.size();
            AppendConvexPrint(p, points, indices, hull);
            fans.emplace_back(indices.begin() + static_cast<std::ptrdiff_t>(before), indices.end());
        }
        std::vector<uint32_t> expected;
        for (size_t i = 0; i < fans.size(); ++i)
            if (c.kept[i]) expected.insert(expected.end(), fans[i].begin(), fans[i].end());
        DropCoveredPrints(points, indices);
        EXPECT_EQ(indices, expected) << c.name;
    }
}

}  // namespace
#endif
