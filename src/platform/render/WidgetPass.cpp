// The interface: screen canvases over the picture, world-space canvases turned
// toward the camera, and the blood overlay.
#include "platform/core/World.h"
#include "platform/render/Font.h"
#include "platform/render/GlUtil.h"
#include "platform/render/Passes.h"
#include "platform/render/Textures.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/ui/BloodOverlay.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiOrder.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace platform::render {

namespace {

// Where a widget's own points land: screen pixels, or world points of a canvas
// turned to face the camera.
struct Placer {
    // Maps the widget's own points to its canvas, as a 2D transform with translation in the third
    // column.
    glm::mat3 toCanvas{1.f};
    bool billboard = false;
    // Used for billboards only: the canvas origin in the world, and the world vectors that one
    // canvas unit right and up stand for.
    Vector3 origin{0}, axisX{1, 0, 0}, axisY{0, 1, 0};
    float pixelScale = 1;  // screen pixels per unit of the widget's own space

    // The third component of 1 lets the matrix apply its translation. Screen points stay in pixels
    // at z 0; billboard points are laid out along the two axes from the origin.
    Vector3 operator()(const Vector2& p) const {
        const Vector3 c = toCanvas * Vector3(p, 1);
        if (!billboard) return {c.x, c.y, 0};
        return origin + axisX * c.x + axisY * c.y;
    }
};

// Square root of the determinant, so the geometric mean of the two scales: 2 by 8 gives 4.
// Rotation does not change it, and the absolute value covers mirrored widgets.
float LinearScale(const glm::mat3& m) { return std::sqrt(std::fabs(m[0][0] * m[1][1] - m[1][0] * m[0][1])); }

void DrawImage(const Image& img, const Rect& laid, const Placer& at, Batch& batch, Textures& textures) {
    const float alpha = img.EffectiveAlpha();
    if (alpha <= 0.002f) return;
    const Rect r = img.DrawRect(laid);
    // Written as a negated comparison so that NaN sizes are turned away too; the sizes are
    // divisors below.
    if (!(r.width > 0) || !(r.height > 0)) return;
    Color c = img.color;
    c.a = alpha;
    const GLuint tex = img.sprite ? textures.Picture(*img.sprite) : 0;
    batch.Use(tex, Batch::Mode::Texture);
    // Picture rows run from the top, so v grows downward.
    auto vtx = [&](const Vector2& p) {
        // Fractions are taken over the whole picture rectangle, not the filled part, so a partial
        // fill crops the picture instead of squeezing it: a fill ending halfway across ends at u
        // 0.5.
        const float fx = (p.x - r.x) / r.width, fy = (p.y - r.y) / r.height;
        return Vtx(at(p), fx, 1 - fy, c, fx, fy);
    };
    if (img.fillMethod != Image::FillMethod::Radial360) {
        const Rect f = img.FilledRect(r);
        if (!(f.width > 0) || !(f.height > 0)) return;
        batch.Quad(vtx({f.xMin(), f.yMin()}), vtx({f.xMax(), f.yMin()}), vtx({f.xMax(), f.yMax()}),
                   vtx({f.xMin(), f.yMax()}));
        return;
    }
    float start = 0, sweep = 0;
    img.RadialFill(start, sweep);
    if (std::fabs(sweep) < 1e-3f) return;
    // A full turn covers the whole rectangle, so one quad replaces the fan.
    if (std::fabs(sweep) >= 360.f) {
        batch.Quad(vtx({r.xMin(), r.yMin()}), vtx({r.xMax(), r.yMin()}), vtx({r.xMax(), r.yMax()}),
                   vtx({r.xMin(), r.yMax()}));
        return;
    }
    // A fan from the centre to the rectangle's edge, through every corner it passes.
    const Vector2 centre = r.center();
    const float hx = r.width * 0.5f, hy = r.height * 0.5f;
    std::vector<float> angles;
    // Slices of at most 6 degrees and at least two of them: a sweep of 90 gives 15 slices and 16
    // angles.
    const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / 6.f)));
    for (int i = 0; i <= steps; ++i) angles.push_back(start + sweep * static_cast<float>(i) / static_cast<float>(steps));
    // Angle of the top right corner seen from the centre; the others mirror it. A 200 by 100
    // rectangle gives about 26.6, 153.4, 206.6 and 333.4 degrees.
    const float cornerDeg = glm::degrees(std::atan2(hy, hx));
    for (float corner : {cornerDeg, 180.f - cornerDeg, 180.f + cornerDeg, 360.f - cornerDeg})
        for (float k = -720.f; k <= 720.f; k += 360.f) {
            // Whole turns are added because the sweep may be negative or cross zero. On a square
            // with start 90 and sweep -180, the corner at 315 counts as -45 and lies inside. The
            // product is negative only strictly between the ends, so a corner equal to an end is
            // not added twice. Without these corners a slice would cut straight across them.
            const float a = corner + k;
            if ((a - start) * (a - (start + sweep)) < 0) angles.push_back(a);
        }
    std::sort(angles.begin(), angles.end());
    // Back to running from start to end, so neighbours in the list are neighbours in the fan.
    if (sweep < 0) std::reverse(angles.begin(), angles.end());
    auto edge = [&](float deg) {
        const float rad = glm::radians(deg);
        const Vector2 d(std::cos(rad), std::sin(rad));
        // The ray leaves through whichever side it meets first. With half sizes 100 and 50 at 45
        // degrees the distances are about 141 and 71, so it stops at the top side. The huge value
        // stands in for a side the ray runs parallel to.
        const float t = std::min(std::fabs(d.x) > 1e-6f ? hx / std::fabs(d.x) : 1e9f,
                                 std::fabs(d.y) > 1e-6f ? hy / std::fabs(d.y) : 1e9f);
        return centre + d * t;
    };
    for (size_t i = 0; i + 1 < angles.size(); ++i)
        batch.Triangle(vtx(centre), vtx(edge(angles[i])), vtx(edge(angles[i + 1])));
}

void DrawText(const Text& txt, const Rect& laid, const Placer& at, Batch& batch, Textures& textures) {
    const float alpha = txt.EffectiveAlpha();
    if (alpha <= 0.002f || txt.text.empty() || txt.fontSize <= 0) return;
    Font* font = textures.FontNamed(txt.font);
    if (!font) return;
    float size = static_cast<float>(txt.fontSize);
    // Shrinks a single line in proportion to its overrun, down to 4 at the least: size 40
    // measuring 500 in a width of 250 becomes 20. Text with line breaks keeps its size.
    if (txt.bestFit && laid.width > 0 && txt.text.find('\n') == std::string::npos) {
        const float wide = font->LineWidth(txt.text, size, at.pixelScale);
        if (wide > laid.width) size = std::max(4.f, size * laid.width / wide);
    }
    const std::vector<GlyphQuad> quads = font->Layout(txt.text, size, laid, txt.alignment, at.pixelScale);
    if (quads.empty()) return;
    // The atlas is chosen by the size in screen pixels, not the widget's own, so scaled or distant
    // labels use glyphs near the size they appear at.
    const FontAtlas& atlas = font->Atlas(Font::AtlasSizeFor(size * at.pixelScale));
    batch.Use(textures.Atlas(atlas), Batch::Mode::Coverage);
    // A soft drop shadow keeps light text readable over a bright arena.
    const float px = std::max(1.f, size * at.pixelScale / 24.f) / std::max(at.pixelScale, 1e-4f);
    // Only bright text gets a shadow: a grey of 0.5 sums to 1.5 and has one, pure red sums to 1
    // and has none. Its alpha follows the text's, so both fade together.
    const Color shadow{0, 0, 0, alpha * 0.55f * (txt.color.r + txt.color.g + txt.color.b > 1.2f ? 1.f : 0.f)};
    Color c = txt.color;
    c.a = alpha;
    // Dissolve and shine run over the label's rectangle, not over each glyph.
    const float w = laid.width > 0 ? laid.width : 1, h = laid.height > 0 ? laid.height : 1;
    // The label fractions leave the offset out, so a shadow dissolves at the same places as its
    // letter.
    auto vtx = [&](float x, float y, float s, float t, const Vector2& off, const Color& col) {
        return Vtx(at(Vector2(x, y) + off), s, t, col, (x - laid.x) / w, (y - laid.y) / h);
    };
    // A glyph thinner than a pixel on screen (a dash in small text) may cover no pixel centre and vanish:
    // it is drawn at least one pixel thick, around its own middle.
    const float onePixel = 1.f / std::max(at.pixelScale, 1e-4f);
    auto thick = [onePixel](float& lo, float& hi) {
        if (hi - lo >= onePixel) return;
        const float mid = (lo + hi) * 0.5f;
        lo = mid - onePixel * 0.5f;
        hi = mid + onePixel * 0.5f;
    };
    // Takes the glyph by value because thick moves its edges. The atlas coordinates stay, so the
    // same strip of the atlas is stretched over the widened quad.
    auto quad = [&](GlyphQuad q, const Vector2& off, const Color& col) {
        thick(q.x0, q.x1);
        thick(q.y0, q.y1);
        batch.Quad(vtx(q.x0, q.y0, q.s0, q.t0, off, col), vtx(q.x1, q.y0, q.s1, q.t0, off, col),
                   vtx(q.x1, q.y1, q.s1, q.t1, off, col), vtx(q.x0, q.y1, q.s0, q.t1, off, col));
    };
    // All shadows go in before any letter, so no shadow falls on a neighbouring glyph. The offset
    // is right and down, as y grows upward.
    if (shadow.a > 0)
        for (const GlyphQuad& q : quads) quad(q, {px, -px}, shadow);
    for (const GlyphQuad& q : quads) quad(q, {0, 0}, c);
}

// An interface object takes the material factors of the nearest MeshRenderer at
// or above it (the boss banner's dissolve, the victory banner's shine).
const MeshRenderer* MaterialOf(const GameObject& object) {
    // Starts at the object itself. A disabled renderer does not end the search; the walk goes on
    // to the parents.
    for (const Transform* t = &object.transform; t; t = t->parent())
        if (const MeshRenderer* m = t->gameObject().GetComponent<MeshRenderer>(); m && m->enabled) return m;
    return nullptr;
}

void DrawWidgets(const GameObject& object, const UiLayout& layout, const Placer& at, Batch& batch, Textures& textures) {
    const MeshRenderer* material = MaterialOf(object);
    // Fully dissolved, so nothing of the object would show. Otherwise the factors are set for each
    // object, zeros included, before its graphics are added.
    if (material && material->dissolve >= 1) return;
    batch.Material(material ? material->dissolve : 0, material ? material->shine : 0);
    for (const Graphic* g : object.GetComponents<Graphic>()) {
        if (!g->enabled) continue;
        if (const auto* img = dynamic_cast<const Image*>(g)) DrawImage(*img, layout.rect, at, batch, textures);
        else if (const auto* txt = dynamic_cast<const Text*>(g)) DrawText(*txt, layout.rect, at, batch, textures);
    }
}

// Pixel coordinates with the origin at the bottom left; the z of 0 that Placer gives lies within
// the depth range.
Matrix4 PixelsToClip(const ViewInfo& v) {
    return glm::ortho(0.f, static_cast<float>(v.width), 0.f, static_cast<float>(v.height), -1.f, 1.f);
}

}  // namespace

// Elements are drawn in the order UiOrder returns them, so later ones cover earlier ones.
void DrawScreenCanvases(const World& world, const ViewInfo& view, Batch& batch, Textures& textures) {
    batch.Begin(PixelsToClip(view));
    for (const UiElement& e : UiOrder::ScreenSpace(world)) {
        const UiLayout layout = LayoutOf(*e.object);
        Placer at;
        at.toCanvas = layout.toCanvas;
        at.pixelScale = LinearScale(layout.toCanvas);
        DrawWidgets(*e.object, layout, at, batch, textures);
    }
    batch.Flush();
}

void DrawWorldCanvases(const World& world, const ViewInfo& view, Batch& batch, Textures& textures) {
    const std::vector<UiElement> elements = UiOrder::WorldSpace(world);
    if (elements.empty()) return;
    // Canvas by canvas, the farthest first, each in its own hierarchy order.
    std::map<const Canvas*, std::vector<const UiElement*>> byCanvas;
    // The lists point into elements, which must stay unchanged until the drawing below is done.
    for (const UiElement& e : elements) byCanvas[e.canvas].push_back(&e);
    struct Entry {
        const Canvas* canvas;
        float depth;
    };
    std::vector<Entry> order;
    // Depth is measured along the view direction, not as straight distance, to match the
    // perspective division used for the pixel scale. Drawing far to near lets a closer canvas
    // blend over those behind it.
    for (auto& [c, list] : byCanvas) order.push_back({c, glm::dot(c->CanvasToWorld({0, 0}) - view.eye, view.forward)});
    std::sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) { return a.depth > b.depth; });
    batch.Begin(view.viewProjection);
    for (const Entry& entry : order) {
        // Also keeps the division by depth below away from zero.
        if (entry.depth <= 0.05f) continue;  // behind the camera
        const Canvas& canvas = *entry.canvas;
        const Vector3 origin = canvas.CanvasToWorld({0, 0});
        // World length of one canvas unit each way. Only these lengths are kept from the canvas's
        // orientation, since the camera's right and up replace its own axes.
        const float sx = glm::length(canvas.CanvasToWorld({1, 0}) - origin);
        const float sy = glm::length(canvas.CanvasToWorld({0, 1}) - origin);
        for (const UiElement* e : byCanvas[entry.canvas]) {
            const UiLayout layout = LayoutOf(*e->object);
            Placer at;
            at.toCanvas = layout.toCanvas;
            at.billboard = true;
            at.origin = origin;
            at.axisX = view.right * sx;
            at.axisY = view.up * sy;
            // Widget to canvas, canvas to world, then world to pixels at this depth. With a widget
            // scale of 1, 0.01 world units per canvas unit, 1000 pixels per unit and depth 5, it
            // gives 2, so text of size 30 is rasterised for 60 pixels.
            at.pixelScale = LinearScale(layout.toCanvas) * std::sqrt(sx * sy) * view.pixelsPerUnit / entry.depth;
            DrawWidgets(*e->object, layout, at, batch, textures);
        }
    }
    batch.Flush();
}

void DrawBloodOverlay(const World& world, const ViewInfo& view, Batch& batch, Textures& textures) {
    batch.Begin(PixelsToClip(view));
    const float w = static_cast<float>(view.width), h = static_cast<float>(view.height);
    for (const BloodOverlay* o : world.FindObjectsOfType<BloodOverlay>()) {
        // NaN is replaced first because clamp would pass it through, and the comparison below
        // would not reject it.
        const float a = std::clamp(std::isnan(o->alpha) ? 0.f : o->alpha, 0.f, 1.f);
        if (!o->enabled || a <= 0.002f) continue;
        Color edge = o->color;
        edge.a = a;
        if (o->sprite) {
            batch.Use(textures.Picture(*o->sprite), Batch::Mode::Texture);
            // The bottom corners take v 1 because picture rows run from the top.
            batch.Quad(Vtx(Vector2(0, 0), 0, 1, edge), Vtx(Vector2(w, 0), 1, 1, edge), Vtx(Vector2(w, h), 1, 0, edge),
                       Vtx(Vector2(0, h), 0, 0, edge));
            continue;
        }
        // Without a picture: thicker toward the screen's edges, so the fight stays visible.
        batch.Use(0, Batch::Mode::Texture);
        Color inner = edge;
        inner.a = a * 0.2f;
        // The inner rectangle is inset by a quarter on each side: on 800 by 600 it runs from (200,
        // 150) to (600, 450).
        const float ix = w * 0.25f, iy = h * 0.25f;
        const Vector2 o0(0, 0), o1(w, 0), o2(w, h), o3(0, h);
        const Vector2 i0(ix, iy), i1(w - ix, iy), i2(w - ix, h - iy), i3(ix, h - iy);
        auto v = [](const Vector2& p, const Color& c) { return Vtx(p, 0, 0, c); };
        // Four border pieces fade from full alpha to a fifth of it, and the last quad fills the
        // middle evenly. Neighbours share corners and colours, so no seam shows between them.
        batch.Quad(v(o0, edge), v(o1, edge), v(i1, inner), v(i0, inner));
        batch.Quad(v(o1, edge), v(o2, edge), v(i2, inner), v(i1, inner));
        batch.Quad(v(o2, edge), v(o3, edge), v(i3, inner), v(i2, inner));
        batch.Quad(v(o3, edge), v(o0, edge), v(i0, inner), v(i3, inner));
        batch.Quad(v(i0, inner), v(i1, inner), v(i2, inner), v(i3, inner));
    }
    batch.Flush();
}

}  // namespace platform::render
