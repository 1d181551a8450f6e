#include "platform/render/GroundMesh.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace platform::render {

namespace {

// Tile corners on the lattice of even coordinates, clamped into the area: a
// tile cut by the area's edge ends there.
struct Lattice {
    GroundArea area;
    int i0, i1, j0, j1;  // tile columns (x) and rows (z) the area touches: [i0, i1) x [j0, j1)
    explicit Lattice(const GroundArea& a)
        : area(a),
          i0(static_cast<int>(std::floor(a.low.x / kTileSize))),
          i1(std::max(static_cast<int>(std::ceil(a.high.x / kTileSize)), i0 + 1)),
          j0(static_cast<int>(std::floor(a.low.z / kTileSize))),
          j1(std::max(static_cast<int>(std::ceil(a.high.z / kTileSize)), j0 + 1)) {}
    float X(int i) const { return std::clamp(static_cast<float>(i) * kTileSize, area.low.x, area.high.x); }
    float Z(int j) const { return std::clamp(static_cast<float>(j) * kTileSize, area.low.z, area.high.z); }
};

// The checker's shade of tile (i, j): what the per-pixel tiles made of floor(world.xz / 2).
float Shade(int i, int j) { return ((i + j) % 2 + 2) % 2 == 0 ? -0.5f : 0.5f; }

long long Key(int i, int j) { return (static_cast<long long>(i) << 32) ^ static_cast<unsigned>(j); }

struct Cell {
    int i, j, size;  // lattice corner and side, in tiles
};

class Builder {
public:
    Builder(const GroundArea& area, std::vector<GroundVertex>& v, std::vector<uint32_t>& ix)
        : lattice_(area), vertices_(v), indices_(ix) {}

    void Top(const Vector3& eye, float reach) {
        int size = 1;
        while (size < lattice_.i1 - lattice_.i0 || size < lattice_.j1 - lattice_.j0) size *= 2;
        Split({lattice_.i0, lattice_.j0, size}, eye, reach);
        for (const Cell& c : cells_) {
            // A cell reaching past the area ends at its edge.
            const int i1 = std::min(c.i + c.size, lattice_.i1), j1 = std::min(c.j + c.size, lattice_.j1);
            for (const long long k : {Key(c.i, c.j), Key(i1, c.j), Key(c.i, j1), Key(i1, j1)}) corners_.insert(k);
        }
        for (const Cell& c : cells_) c.size == 1 && !wide_.count(Key(c.i, c.j)) ? Tile(c) : Wide(c);
    }

    // A box's other faces, plain: they show only from outside the ground, at its edge.
    void Sides() {
        const Vector3 lo = lattice_.area.low, hi = lattice_.area.high;
        Quad({hi.x, lo.y, lo.z}, {lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {0, 0, -1}, 0);
        Quad({lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {0, 0, 1}, 0);
        Quad({lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}, {-1, 0, 0}, 0);
        Quad({hi.x, lo.y, hi.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {1, 0, 0}, 0);
        Quad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {0, -1, 0}, 0);
    }

private:
    // Tiles near the eye stay whole; wide cells split until no wider than the
    // widest allowed. A tile that is only partly near is split into tiles too.
    void Split(const Cell& c, const Vector3& eye, float reach) {
        const Lattice& l = lattice_;
        if (c.i >= l.i1 || c.j >= l.j1) return;
        const float x0 = l.X(c.i), x1 = l.X(c.i + c.size), z0 = l.Z(c.j), z1 = l.Z(c.j + c.size);
        const float dx = std::max({x0 - eye.x, 0.f, eye.x - x1}), dz = std::max({z0 - eye.z, 0.f, eye.z - z1});
        const float dy = l.area.high.y - eye.y;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        const bool near = distance < reach;
        const float widest = std::max(static_cast<float>(kWideCellTiles), distance / (4 * kTileSize));
        if (c.size > 1 && (near || static_cast<float>(c.size) > widest)) {
            const int h = c.size / 2;
            for (const Cell& q : {Cell{c.i, c.j, h}, Cell{c.i + h, c.j, h}, Cell{c.i, c.j + h, h}, Cell{c.i + h, c.j + h, h}})
                Split(q, eye, reach);
            return;
        }
        if (!near) wide_.insert(Key(c.i, c.j));
        cells_.push_back(c);
    }

    uint32_t Add(float x, float y, float z, const Vector3& normal, float tile) {
        vertices_.push_back({{x, y, z}, {normal.x, normal.y, normal.z}, tile});
        return static_cast<uint32_t>(vertices_.size() - 1);
    }

    // Corners in turn around the face as seen from outside it.
    void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& normal, float tile) {
        if (a == b || b == c) return;  // a tile cut away to nothing by the area's edge
        const uint32_t k = Add(a.x, a.y, a.z, normal, tile);
        Add(b.x, b.y, b.z, normal, tile);
        Add(c.x, c.y, c.z, normal, tile);
        Add(d.x, d.y, d.z, normal, tile);
        indices_.insert(indices_.end(), {k, k + 1, k + 2, k, k + 2, k + 3});
    }

    void Tile(const Cell& c) {
        const Lattice& l = lattice_;
        const float y = l.area.high.y, x0 = l.X(c.i), x1 = l.X(c.i + 1), z0 = l.Z(c.j), z1 = l.Z(c.j + 1);
        Quad({x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}, {0, 1, 0}, Shade(c.i, c.j));
    }

    // A wide cell's outline takes every corner of the smaller cells along its
    // edges, then fans out from its middle: no corner in the middle of an edge
    // of its, where a software renderer could leave a pixel uncovered.
    void Wide(const Cell& c) {
        const Lattice& l = lattice_;
        const int i1 = std::min(c.i + c.size, l.i1), j1 = std::min(c.j + c.size, l.j1);
        outline_.clear();
        for (int j = c.j; j < j1; ++j)
            if (j == c.j || corners_.count(Key(c.i, j))) outline_.push_back({c.i, j});
        for (int i = c.i; i < i1; ++i)
            if (i == c.i || corners_.count(Key(i, j1))) outline_.push_back({i, j1});
        for (int j = j1; j > c.j; --j)
            if (j == j1 || corners_.count(Key(i1, j))) outline_.push_back({i1, j});
        for (int i = i1; i > c.i; --i)
            if (i == i1 || corners_.count(Key(i, c.j))) outline_.push_back({i, c.j});
        const float y = l.area.high.y;
        const Vector3 up{0, 1, 0};
        if (outline_.size() == 4) {
            Quad({l.X(c.i), y, l.Z(c.j)}, {l.X(c.i), y, l.Z(j1)}, {l.X(i1), y, l.Z(j1)}, {l.X(i1), y, l.Z(c.j)}, up, 0);
            return;
        }
        const uint32_t middle = Add((l.X(c.i) + l.X(i1)) * 0.5f, y, (l.Z(c.j) + l.Z(j1)) * 0.5f, up, 0);
        for (const auto& [i, j] : outline_) Add(l.X(i), y, l.Z(j), up, 0);
        const auto n = static_cast<uint32_t>(outline_.size());
        for (uint32_t k = 0; k < n; ++k) indices_.insert(indices_.end(), {middle, middle + 1 + k, middle + 1 + (k + 1) % n});
    }

    Lattice lattice_;
    std::vector<GroundVertex>& vertices_;
    std::vector<uint32_t>& indices_;
    std::vector<Cell> cells_;
    std::unordered_set<long long> corners_, wide_;
    std::vector<std::pair<int, int>> outline_;
};

}  // namespace

void BuildGroundMesh(const GroundArea& area, const Vector3& eye, float tileReach, std::vector<GroundVertex>& vertices,
                     std::vector<uint32_t>& indices) {
    vertices.clear();
    indices.clear();
    Builder b(area, vertices, indices);
    b.Top(eye, tileReach);
    if (area.high.y > area.low.y) b.Sides();
}

}  // namespace platform::render
