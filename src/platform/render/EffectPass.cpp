// Lines and particles: unlit geometry in world space, built each frame.
#include "platform/core/World.h"
#include "platform/render/GlUtil.h"
#include "platform/render/Passes.h"
#include "platform/ui/LineRenderer.h"
#include "platform/ui/ParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace platform::render {

namespace {
// Thinner than this on screen a line flickers in and out between pixels.
constexpr float kMinLinePixels = 1.5f;

// Distance along the view direction, not straight to the eye. The floor of 0.05 keeps the least
// line width above zero for points beside or behind the eye.
float Depth(const ViewInfo& v, const Vector3& p) { return std::max(glm::dot(p - v.eye, v.forward), 0.05f); }
}  // namespace

// Turns a line into a ribbon of quads that faces the eye. Texture 0 makes the batch bind its white
// pixel, so the colour comes from the vertices alone.
void DrawLines(const World& world, const ViewInfo& view, Batch& batch) {
    batch.Begin(view.viewProjection);
    batch.Use(0, Batch::Mode::Texture);
    for (const LineRenderer* line : world.FindObjectsOfType<LineRenderer>()) {
        if (!line->enabled || line->positionCount() < 2 || line->color.a <= 0) continue;
        const std::vector<Vector3> pts = line->WorldPositions();
        const size_t n = pts.size();
        std::vector<Vector3> side(n);
        for (size_t i = 0; i < n; ++i) {
            // The points before and after give the direction at a joint, so the two quads meeting
            // there share one edge and leave no gap. At the ends the index is held in range and
            // one segment decides.
            const Vector3 along = pts[std::min(i + 1, n - 1)] - pts[i > 0 ? i - 1 : 0];
            Vector3 s = glm::cross(along, view.eye - pts[i]);
            const float len = glm::length(s);
            // The cross product shrinks to nothing when the line runs straight at the eye or its
            // neighbours coincide; dividing by that length would give NaN corners.
            s = len > 1e-8f ? s / len : view.right;
            // At depth 10 with pixelsPerUnit 1000 this is 1.5 × 10 / 1000 = 0.015 units.
            const float minWidth = kMinLinePixels * Depth(view, pts[i]) / view.pixelsPerUnit;
            side[i] = s * (std::max(line->width, minWidth) * 0.5f);
        }
        const Color& c = line->color;
        for (size_t i = 0; i + 1 < n; ++i)
            batch.Quad(Vtx(pts[i] - side[i], 0, 0, c), Vtx(pts[i] + side[i], 0, 1, c),
                       Vtx(pts[i + 1] + side[i + 1], 1, 1, c), Vtx(pts[i + 1] - side[i + 1], 1, 0, c));
    }
    batch.Flush();
}

void DrawParticles(const World& world, const ViewInfo& view, Batch& batch) {
    struct Dot {
        Vector3 p;
        float size;
        Color c;
        float depth;
    };
    std::vector<Dot> dots;
    for (const ParticleSystem* ps : world.FindObjectsOfType<ParticleSystem>()) {
        if (!ps->enabled) continue;
        for (const Particle& p : ps->particles()) {
            Color c = p.color;
            // Fade out over the last third of the life instead of popping.
            if (p.lifetime > 0) c.a *= std::clamp((1.f - p.age / p.lifetime) * 3.f, 0.f, 1.f);
            if (c.a <= 0 || p.size <= 0) continue;
            const Vector3 w = ps->WorldPosition(p);
            // The depth keeps its sign here, unlike Depth(), because the loop below drops dots at
            // or behind the eye by it.
            dots.push_back({w, p.size, c, glm::dot(w - view.eye, view.forward)});
        }
    }
    if (dots.empty()) return;
    // Farthest first over the dots of all systems together, so nearer ones are drawn on top.
    std::sort(dots.begin(), dots.end(), [](const Dot& a, const Dot& b) { return a.depth > b.depth; });
    batch.Begin(view.viewProjection);
    batch.Use(0, Batch::Mode::Disc);
    for (const Dot& d : dots) {
        if (d.depth <= 0) continue;
        const Vector3 r = view.right * (d.size * 0.5f), u = view.up * (d.size * 0.5f);
        batch.Quad(Vtx(d.p - r - u, 0, 0, d.c), Vtx(d.p + r - u, 1, 0, d.c), Vtx(d.p + r + u, 1, 1, d.c),
                   Vtx(d.p - r + u, 0, 1, d.c));
    }
    batch.Flush();
}

}  // namespace platform::render
