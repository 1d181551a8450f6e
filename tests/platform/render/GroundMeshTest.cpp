// The ground's mesh: it covers the area exactly, faces out, leaves no crack
// where tiles meet wide cells (every inner edge shared by exactly two
// triangles), keeps every tile within reach of the eye whole with the
// checker's shade, and is much lighter than all tiles when the eye is far.
#ifdef ARCHERY_HAS_RENDER  // built with the renderer (ARCHERY_WINDOW)
#include "platform/render/GroundMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

using namespace platform;
using namespace platform::render;

namespace {

Vector3 P(const GroundVertex& v) { return {v.position[0], v.position[1], v.position[2]}; }
Vector3 N(const GroundVertex& v) { return {v.normal[0], v.normal[1], v.normal[2]}; }

struct Case {
    std::string name;
    GroundArea area;
    Vector3 eye;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class GroundMeshCase : public ::testing::TestWithParam<Case> {};

TEST_P(GroundMeshCase, CoversTheAreaWatertightWithWholeTilesNearTheEye) {
    const Case& c = GetParam();
    const float reach = 30;
    std::vector<GroundVertex> v;
    std::vector<uint32_t> ix;
    BuildGroundMesh(c.area, c.eye, reach, v, ix);
    ASSERT_FALSE(ix.empty());
    ASSERT_EQ(ix.size() % 3, 0u);
    const Vector3 size = c.area.high - c.area.low;
    float topArea = 0, sideArea = 0;
    // Edges of the top by their two ends (in either order): how many triangles share each.
    using End = std::tuple<float, float>;
    std::map<std::pair<End, End>, int> edges;
    for (size_t t = 0; t < ix.size(); t += 3) {
        const GroundVertex &a = v[ix[t]], &b = v[ix[t + 1]], &d = v[ix[t + 2]];
        const Vector3 cross = glm::cross(P(b) - P(a), P(d) - P(a));
        ASSERT_GT(glm::length(cross), 0.f) << "a triangle without area";
        EXPECT_GT(glm::dot(glm::normalize(cross), N(a)), 0.999f) << "wound against its normal";
        const bool top = N(a).y > 0.5f;
        (top ? topArea : sideArea) += glm::length(cross) * 0.5f;
        if (!top) continue;
        for (const Vector3& p : {P(a), P(b), P(d)}) EXPECT_FLOAT_EQ(p.y, c.area.high.y);
        for (int k = 0; k < 3; ++k) {
            End e0{P(v[ix[t + k]]).x, P(v[ix[t + k]]).z}, e1{P(v[ix[t + (k + 1) % 3]]).x, P(v[ix[t + (k + 1) % 3]]).z};
            ++edges[std::minmax(e0, e1)];
        }
        // A triangle reaching within reach lies inside one tile, with that tile's shade at every corner.
        const Vector3 mid = (P(a) + P(b) + P(d)) / 3.f;
        if (std::min({glm::distance(P(a), c.eye), glm::distance(P(b), c.eye), glm::distance(P(d), c.eye)}) >= reach) continue;
        const float ti = std::floor(mid.x / kTileSize), tj = std::floor(mid.z / kTileSize);
        const float shade = std::fmod(std::fabs(ti + tj), 2.f) == 0 ? -0.5f : 0.5f;
        for (const GroundVertex* g : {&a, &b, &d}) {
            EXPECT_GE(P(*g).x, ti * kTileSize - 1e-4f);
            EXPECT_LE(P(*g).x, (ti + 1) * kTileSize + 1e-4f);
            EXPECT_GE(P(*g).z, tj * kTileSize - 1e-4f);
            EXPECT_LE(P(*g).z, (tj + 1) * kTileSize + 1e-4f);
            EXPECT_EQ(g->tile, shade) << "tile " << ti << ", " << tj;
        }
    }
    EXPECT_NEAR(topArea, size.x * size.z, size.x * size.z * 1e-4f);
    EXPECT_NEAR(sideArea, size.y * 2 * (size.x + size.z) + (size.y > 0 ? size.x * size.z : 0), 1e-2f);
    int border = 0;
    for (const auto& [e, n] : edges) {
        const auto& [p, q] = e;
        const bool onBorder = (std::get<0>(p) == std::get<0>(q) && (std::get<0>(p) == c.area.low.x || std::get<0>(p) == c.area.high.x)) ||
                              (std::get<1>(p) == std::get<1>(q) && (std::get<1>(p) == c.area.low.z || std::get<1>(p) == c.area.high.z));
        EXPECT_EQ(n, onBorder ? 1 : 2) << "edge " << std::get<0>(p) << "," << std::get<1>(p) << " - " << std::get<0>(q) << ","
                                       << std::get<1>(q) << (onBorder ? " on the border" : " inside");
        border += onBorder;
    }
    EXPECT_GT(border, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Areas, GroundMeshCase,
    ::testing::Values(
        // The arenas' ground: its near edge off the tiles' lattice, the camera behind the archer.
        Case{"arena", {{-40, -1, -25}, {40, 0, 55}}, {1.2f, 3, -3.2f}},
        Case{"arena seen from outside its corner", {{-40, -1, -25}, {40, 0, 55}}, {-50, 4, -30}},
        Case{"odd plane", {{-7.3f, 0.5f, -3.1f}, {9.9f, 0.5f, 12.7f}}, {0, 3, -8}},
        Case{"wide plane", {{-150, 0, -150}, {150, 0, 150}}, {0, 3, -8}},
        Case{"plane to the horizon", {{-20000, 0, -20000}, {20000, 0, 20000}}, {0, 3, -8}},
        Case{"narrower than a tile", {{0.2f, 0, 0.3f}, {1.1f, 0, 5}}, {0, 2, 0}}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(GroundMesh, FarFromTheEyeTakesWideCells) {
    const GroundArea arena{{-40, -1, -25}, {40, 0, 55}};
    std::vector<GroundVertex> v;
    std::vector<uint32_t> near, far;
    BuildGroundMesh(arena, {1.2f, 3, -3.2f}, 30, v, near);
    BuildGroundMesh(arena, {0, 300, 0}, 30, v, far);
    const size_t allTiles = 40 * 41 * 6;
    EXPECT_LT(near.size(), allTiles * 3 / 4) << "tiles kept out of reach";
    EXPECT_LT(far.size(), allTiles / 10);
    for (const GroundVertex& g : v) EXPECT_EQ(g.tile, 0.f) << "a shade beyond the tiles' reach";
    // Cells widen with distance: a plane forty kilometres across is no heavier than a few arenas.
    BuildGroundMesh({{-20000, 0, -20000}, {20000, 0, 20000}}, {0, 3, -8}, 30, v, far);
    EXPECT_LT(far.size(), allTiles * 2);
}

}  // namespace
#endif
