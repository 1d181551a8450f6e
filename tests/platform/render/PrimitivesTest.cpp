// The primitive meshes: closed, wound outward, unit-length normals that agree
// with the faces, and the extents the renderer scales them by.
#ifdef ARCHERY_HAS_RENDER  // built with the renderer (ARCHERY_WINDOW)
#include "platform/render/Primitives.h"

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>

using namespace platform::render;

namespace {

glm::vec3 P(const Vertex& v) { return {v.position[0], v.position[1], v.position[2]}; }
glm::vec3 N(const Vertex& v) { return {v.normal[0], v.normal[1], v.normal[2]}; }

struct Case {
    std::string name;
    std::function<MeshData()> make;
    glm::vec3 half;   // expected half extents
    bool closed;      // a solid: every face looks away from the centre
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PrimitiveMesh : public ::testing::TestWithParam<Case> {};

TEST_P(PrimitiveMesh, WindsOutwardWithMatchingNormalsAndExpectedExtents) {
    const Case& c = GetParam();
    const MeshData m = c.make();
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const Vertex& v : m.vertices) {
        lo = glm::min(lo, P(v));
        hi = glm::max(hi, P(v));
        EXPECT_NEAR(glm::length(N(v)), 1.f, 1e-4f) << c.name;
    }
    EXPECT_NEAR(hi.x, c.half.x, 1e-4f) << c.name;
    EXPECT_NEAR(hi.y, c.half.y, 1e-4f) << c.name;
    EXPECT_NEAR(hi.z, c.half.z, 1e-4f) << c.name;
    EXPECT_NEAR(lo.x, -c.half.x, 1e-4f) << c.name;
    EXPECT_NEAR(lo.y, c.half.y > 0 ? -c.half.y : 0.f, 1e-4f) << c.name;
    EXPECT_NEAR(lo.z, -c.half.z, 1e-4f) << c.name;

    int faces = 0, inward = 0, disagree = 0;
    double area = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        ASSERT_LT(m.indices[i + 2], m.vertices.size());
        const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &d = m.vertices[m.indices[i + 2]];
        const glm::vec3 face = glm::cross(P(b) - P(a), P(d) - P(a));
        const float len = glm::length(face);
        if (len < 1e-7f) continue;  // a sliver at a pole
        ++faces;
        area += len * 0.5;
        const glm::vec3 n = face / len;
        const glm::vec3 centroid = (P(a) + P(b) + P(d)) / 3.f;
        if (glm::dot(n, N(a) + N(b) + N(d)) <= 0) ++disagree;
        if (c.closed && glm::dot(n, centroid) <= 0) ++inward;
    }
    EXPECT_GT(faces, 0) << c.name;
    EXPECT_EQ(disagree, 0) << c.name << ": faces whose winding contradicts their normals";
    EXPECT_EQ(inward, 0) << c.name << ": faces wound toward the inside";
    EXPECT_GT(area, 0.0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitiveMesh,
    ::testing::Values(Case{"box", [] { return MakeBox(); }, {0.5f, 0.5f, 0.5f}, true},
                      Case{"plane", [] { return MakePlane(); }, {0.5f, 0.f, 0.5f}, false},
                      Case{"box with a gridded top", [] { return MakeBox(40); }, {0.5f, 0.5f, 0.5f}, true},
                      Case{"gridded plane", [] { return MakePlane(7); }, {0.5f, 0.f, 0.5f}, false},
                      Case{"sphere", [] { return MakeSphere(24, 16); }, {1, 1, 1}, true},
                      Case{"cylinder", [] { return MakeCylinder(24); }, {1, 1, 1}, true},
                      Case{"capsule", [] { return MakeCapsule(1.5f, 24, 8); }, {1, 2.5f, 1}, true},
                      Case{"capsule as a sphere", [] { return MakeCapsule(0, 16, 6); }, {1, 1, 1}, true}),
    [](const ::testing::TestParamInfo<Case>& i) {
        std::string n = i.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// A sphere's surface area approaches 4 pi r^2: a mesh with missing or doubled
// bands (or grid cells) would be far off.
TEST(PrimitiveMeshArea, ShapesCoverTheirSurfaces) {
    auto area = [](const MeshData& m) {
        double a = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const glm::vec3 p0 = P(m.vertices[m.indices[i]]), p1 = P(m.vertices[m.indices[i + 1]]),
                            p2 = P(m.vertices[m.indices[i + 2]]);
            a += glm::length(glm::cross(p1 - p0, p2 - p0)) * 0.5;
        }
        return a;
    };
    const double pi = 3.14159265358979;
    EXPECT_NEAR(area(MakeSphere(48, 32)), 4 * pi, 4 * pi * 0.01);
    // Side 2 pi r h with h = 2, and two caps of pi r^2.
    EXPECT_NEAR(area(MakeCylinder(64)), 4 * pi + 2 * pi, 6 * pi * 0.01);
    EXPECT_NEAR(area(MakeBox(40)), 6.0, 1e-3);
    EXPECT_NEAR(area(MakePlane(7)), 1.0, 1e-4);
    // The grid's inner vertices are shared: (n + 1)^2 of them, 2 n^2 triangles.
    const MeshData plane = MakePlane(7);
    EXPECT_EQ(plane.vertices.size(), 64u);
    EXPECT_EQ(plane.indices.size(), 7u * 7u * 6u);
}

}  // namespace
#endif
