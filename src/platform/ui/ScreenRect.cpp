/*
 * Works out where a widget's rectangle lies on its canvas and keeps the result until something it
 * came from changes. LookUp notes the canvas, list and parent rectangle that matter; layout() then
 * asks the parent for its layout, and so on up to a root canvas or the screen, and compares the
 * parent's stamp and its own inputs with the kept ones. A new stamp is given when the result
 * differs, which is how a change reaches the children. Corners, hit tests and positions are all
 * read from that layout.
 */
#include "platform/ui/ScreenRect.h"

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/data/Registry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ListLayout.h"
#include "platform/ui/PortraitRect.h"

#include <algorithm>
#include <cmath>

namespace platform {

ARCHERY_KIND(ScreenRect) {
    kind.Field("anchorMin", &ScreenRect::anchorMin)
        .Field("anchorMax", &ScreenRect::anchorMax)
        .Field("pivot", &ScreenRect::pivot)
        .Field("anchoredPosition", &ScreenRect::anchoredPosition)
        .Field("sizeDelta", &ScreenRect::sizeDelta);
}

namespace {

glm::mat3 Translate(const Vector2& t) {
    glm::mat3 m(1.f);
    // Matrices are stored by column, so this is the third column, which holds the translation.
    m[2] = glm::vec3(t, 1);
    return m;
}

Vector2 Apply(const glm::mat3& m, const Vector2& p) { return Vector2(m * glm::vec3(p, 1)); }

// The rectangle's values in force: its own, or on an upright canvas those its PortraitRect sets.
struct Fields {
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vector2 scale{1, 1};
    const PortraitRect* portrait = nullptr;  // the component they came from, if any
};

// Each axis is judged by itself, so a portrait value may set x and leave y as it was.
void Put(Vector2& to, const Vector2& from) {
    if (!std::isnan(from.x)) to.x = from.x;
    if (!std::isnan(from.y)) to.y = from.y;
}

Fields FieldsOf(const ScreenRect& r, const PortraitRect* p, bool upright) {
    Fields f{r.anchorMin, r.anchorMax, r.pivot, r.anchoredPosition, r.sizeDelta};
    if (!upright || !p || !p->enabled) return f;
    Put(f.anchorMin, p->anchorMin);
    Put(f.anchorMax, p->anchorMax);
    Put(f.pivot, p->pivot);
    Put(f.anchoredPosition, p->anchoredPosition);
    Put(f.sizeDelta, p->sizeDelta);
    f.scale = p->scale;
    f.portrait = p;
    return f;
}

struct Placement {
    Vector2 pivotInParent;  // where the pivot sits, in the parent's space
    Rect local;             // the rectangle around the pivot
};

// For a parent 100 wide at x 0, anchors 0 and 1, a sizeDelta of -20 and a pivot of 0.5 give a
// width of 80, the pivot at 50 and a local rectangle from -40 to 40.
Placement Place(const Fields& r, const Rect& parent) {
    const Vector2 aMin = parent.min() + r.anchorMin * parent.size();
    const Vector2 aMax = parent.min() + r.anchorMax * parent.size();
    // Anchors crossed over, or a size shrunk below nothing, give an empty rectangle, not a flipped one.
    const Vector2 size = glm::max(aMax - aMin + r.sizeDelta, Vector2(0));
    const Vector2 anchorPoint = aMin + (aMax - aMin) * r.pivot;
    return {anchorPoint + r.anchoredPosition, Rect{-r.pivot.x * size.x, -r.pivot.y * size.y, size.x, size.y}};
}

// A child of a list: placed after the shown rectangles before it, with its own size.
Placement PlaceInList(const ListLayout& list, const GameObject& go, const Fields& r, const Rect& parent, bool upright) {
    const bool vertical = list.direction == ListLayout::Direction::Vertical;
    const auto along = [&](const Vector2& v) { return std::max(0.f, vertical ? v.y : v.x); };
    const auto across = [&](const Vector2& v) { return std::max(0.f, vertical ? v.x : v.y); };
    // The extra half pixel keeps a child that fits exactly from wrapping through rounding.
    const float room = (vertical ? parent.height - list.padding.y : parent.width - list.padding.x) + 0.5f;
    float offset = 0, line = 0, lineSize = 0;
    for (const Transform* sibling : go.transform.parent()->children()) {
        const GameObject& s = sibling->gameObject();
        const ScreenRect* sr = s.GetComponent<ScreenRect>();
        // Hidden siblings and those without a ScreenRect take no room. The object itself passes
        // even when hidden, so it still gets a place.
        if (&s != &go && (!s.activeSelf() || !sr)) continue;
        const Vector2 size = &s == &go ? r.sizeDelta : FieldsOf(*sr, s.GetComponent<PortraitRect>(), upright).sizeDelta;
        // Wrapping: a child that would pass the far edge starts the next line (never the first of one).
        if (list.wrap && offset > 0 && offset + along(size) > room) {
            // In a vertical list 100 high, without padding or spacing, the third of three children
            // 40 high and 30 wide would end at 120, past 100.5, so it starts a new line at x 30,
            // offset 0.
            line += lineSize + list.spacing;
            offset = lineSize = 0;
        }
        // Leaves after the wrap test, so the object's own size can still push it to a new line,
        // but before that size is added to its offset.
        if (&s == &go) break;
        offset += along(size) + list.spacing;
        lineSize = std::max(lineSize, across(size));
    }
    const Vector2 size = glm::max(r.sizeDelta, Vector2(0));
    const Vector2 topLeft = vertical ? Vector2(parent.xMin() + list.padding.x + line, parent.yMax() - list.padding.y - offset)
                                     : Vector2(parent.xMin() + list.padding.x + offset, parent.yMax() - list.padding.y - line);
    // The list runs down while y runs up: with a height of 40 and a pivot.y of 0.25 the pivot lies
    // 30 below the top.
    return {topLeft + Vector2(r.pivot.x * size.x, -(1 - r.pivot.y) * size.y),
            Rect{-r.pivot.x * size.x, -r.pivot.y * size.y, size.x, size.y}};
}

// Outside every canvas: the whole screen, upright when taller than wide.
UiLayout WholeScreen() {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return {glm::mat3(1.f), Rect{0, 0, w, h}, h > w};
}

}  // namespace

void ScreenRect::LookUp() const {
    Kept& k = kept_;
    const GameObject& go = gameObject();
    k.structure = GameObject::interfaceVersion();
    // A layout kept from the former parents must not match the next query, so it is dropped along
    // with the old pointers.
    k.valid = false;
    const Canvas* own = go.GetComponent<Canvas>();
    k.ownRoot = own && own->isRootCanvas() ? own : nullptr;
    k.portrait = go.GetComponent<PortraitRect>();
    const Transform* parent = go.transform.parent();
    k.list = parent ? parent->gameObject().GetComponent<ListLayout>() : nullptr;
    k.parentRect = nullptr;
    k.parentCanvas = nullptr;
    // The nearest ancestor with a ScreenRect or a root canvas gives the parent space; others are
    // passed over. On an ancestor with both, the ScreenRect is taken, and its layout() hands out
    // the canvas's.
    for (const Transform* t = parent; t; t = t->parent()) {
        const GameObject& p = t->gameObject();
        if (const ScreenRect* r = p.GetComponent<ScreenRect>()) {
            k.parentRect = r;
            break;
        }
        if (const Canvas* c = p.GetComponent<Canvas>(); c && c->isRootCanvas()) {
            k.parentCanvas = c;
            break;
        }
    }
    k.topCanvas = nullptr;
    // Goes on to the top without stopping, so the outermost canvas is the one left.
    for (const Transform* t = &go.transform; t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) k.topCanvas = c;
}

// Inputs are compared as bits so that a NaN equals itself; compared as floats, one unset portrait
// value would make every check fail.
ScreenRect::Inputs ScreenRect::Gather() const {
    Inputs in{};
    size_t i = 0;
    const auto put = [&](float f) { in[i++] = math::Bits(f); };
    const auto put2 = [&](const Vector2& v) {
        put(v.x);
        put(v.y);
    };
    put2(anchorMin), put2(anchorMax), put2(pivot), put2(anchoredPosition), put2(sizeDelta);
    if (const PortraitRect* p = kept_.portrait) {
        in[i++] = p->enabled;
        put2(p->anchorMin), put2(p->anchorMax), put2(p->pivot), put2(p->anchoredPosition), put2(p->sizeDelta);
        put2(p->scale);
    } else {
        // Skips the 13 slots filled above (enabled and six pairs), leaving them zero, so the later
        // inputs keep their places. A field added there must be counted here too.
        i += 13;
    }
    const Vector3 scale = transform().localScale();
    const Quaternion turn = transform().localRotation();
    put(scale.x), put(scale.y), put(turn.w), put(turn.x), put(turn.y), put(turn.z);
    in[i++] = static_cast<uint32_t>(Screen::width());
    in[i++] = static_cast<uint32_t>(Screen::height());
    return in;
}

UiLayout ScreenRect::parentLayout(uint64_t& stamp) const {
    if (const ScreenRect* r = kept_.parentRect) {
        const UiLayout& l = r->layout();
        // Read after layout(), which is what brings the stamp up to date.
        stamp = r->kept_.stamp;
        return l;
    }
    if (const Canvas* c = kept_.parentCanvas) {
        const UiLayout& l = c->rootLayout();
        stamp = c->rootStamp();
        return l;
    }
    stamp = 0;  // the screen: its size is among the inputs
    return WholeScreen();
}

const UiLayout& ScreenRect::layout() const {
    KeepUp();
    Kept& k = kept_;
    // An object carrying a root canvas takes the canvas's layout, whatever its own anchors say,
    // and copies the stamp so its children notice a change.
    if (k.ownRoot) {
        const UiLayout& l = k.ownRoot->rootLayout();
        k.stamp = k.ownRoot->rootStamp();
        return l;
    }
    uint64_t parentStamp = 0;
    const UiLayout parent = parentLayout(parentStamp);
    const Inputs inputs = Gather();
    // A list places a child after its shown siblings, whose sizes are not among the inputs.
    const ListLayout* list = k.list && k.list->enabled ? k.list : nullptr;
    if (k.valid && !list && parentStamp == k.parentStamp && inputs == k.inputs) return k.layout;
    const GameObject& go = gameObject();
    const Fields f = FieldsOf(*this, k.portrait, parent.upright);
    const Placement p = list ? PlaceInList(*list, go, f, parent.rect, parent.upright) : Place(f, parent.rect);
    const Vector3 scale = go.transform.localScale();
    const Vector2 turnScale = Vector2(scale.x, scale.y) * f.scale;
    const Quaternion turnOf = go.transform.localRotation();
    // The turn is kept apart from the layout, so a widget that merely moves reuses its matrix.
    if (!k.turnValid || !math::SameBits(turnOf, k.turnOf) || !math::SameBits(turnScale, k.turnScale)) {
        k.turn = RotateScale(go.transform.localEulerAngles().z, turnScale);
        k.turnOf = turnOf;
        k.turnScale = turnScale;
        k.turnValid = true;
    }
    // Applied right to left: turn and scale about the pivot, move the pivot to its place in the
    // parent, then go from the parent to the canvas.
    const UiLayout fresh{parent.toCanvas * Translate(p.pivotInParent) * k.turn, p.local, parent.upright};
    // An equal result keeps its stamp, so children need not recompute just because this one did,
    // as a list's child does on every query.
    if (!k.valid || !fresh.SameAs(k.layout)) {
        k.layout = fresh;
        k.stamp = UiLayout::NewStamp();
    }
    k.valid = true;
    k.inputs = inputs;
    k.parentStamp = parentStamp;
    return k.layout;
}

UiLayout LayoutOf(const GameObject& go) {
    if (const ScreenRect* r = go.GetComponent<ScreenRect>()) return r->layout();
    if (const Canvas* c = go.GetComponent<Canvas>(); c && c->isRootCanvas()) return c->rootLayout();
    for (const Transform* t = go.transform.parent(); t; t = t->parent()) {
        const GameObject& p = t->gameObject();
        if (const ScreenRect* r = p.GetComponent<ScreenRect>()) return r->layout();
        if (const Canvas* c = p.GetComponent<Canvas>(); c && c->isRootCanvas()) return c->rootLayout();
    }
    return WholeScreen();
}

Rect ScreenRect::rect() const { return layout().rect; }

glm::mat3 ScreenRect::localToCanvas() const { return layout().toCanvas; }

// In canvas space, from the bottom left by way of the top left, so the order is clockwise for a
// widget that is neither turned nor mirrored.
std::array<Vector2, 4> ScreenRect::corners() const {
    const UiLayout& l = layout();
    const Rect& r = l.rect;
    return {Apply(l.toCanvas, {r.xMin(), r.yMin()}), Apply(l.toCanvas, {r.xMin(), r.yMax()}),
            Apply(l.toCanvas, {r.xMax(), r.yMax()}), Apply(l.toCanvas, {r.xMax(), r.yMin()})};
}

// The box around the four corners: a 10 by 10 square turned by 45 degrees gives about 14.1 each
// way.
Rect ScreenRect::screenRect() const {
    const auto c = corners();
    Vector2 lo = c[0], hi = c[0];
    for (const Vector2& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool ScreenRect::Contains(const Vector2& point) const {
    const UiLayout& l = layout();
    // The determinant is the factor by which areas grow; near 0 the matrix has no usable inverse.
    // The negated test also turns away a NaN.
    const float det = l.toCanvas[0][0] * l.toCanvas[1][1] - l.toCanvas[1][0] * l.toCanvas[0][1];
    if (!(std::fabs(det) > 1e-12f)) return false;  // scaled to nothing (a closed panel)
    // Testing in the rectangle's own space keeps the hit exact for a turned widget, where
    // screenRect() would take in empty corners.
    return l.rect.Contains(Apply(glm::inverse(l.toCanvas), point));
}

// The rectangle's own space has its origin at the pivot, so this is the pivot's place on the
// canvas.
Vector2 ScreenRect::screenPosition() const { return Apply(localToCanvas(), {0, 0}); }

void ScreenRect::SetScreenPosition(const Vector2& point) {
    KeepUp();
    if (kept_.ownRoot) return;                         // the canvas places itself
    if (kept_.list && kept_.list->enabled) return;     // so does a list
    uint64_t parentStamp = 0;
    const UiLayout parent = parentLayout(parentStamp);
    const float det = parent.toCanvas[0][0] * parent.toCanvas[1][1] - parent.toCanvas[1][0] * parent.toCanvas[0][1];
    if (!(std::fabs(det) > 1e-12f)) return;
    const Vector2 target = Apply(glm::inverse(parent.toCanvas), point);
    const Fields f = FieldsOf(*this, kept_.portrait, parent.upright);
    // The anchored position adds straight onto the pivot's place, so the difference is all that is
    // needed: from (50, 20) to (60, 20), x grows by 10.
    const Vector2 move = target - Place(f, parent.rect).pivotInParent;
    // The position in force moves: the upright one while it is set and the canvas upright.
    PortraitRect* portrait = const_cast<PortraitRect*>(f.portrait);
    // Each axis is written where FieldsOf took it from; written to the other component, the move
    // would not show.
    if (portrait && !std::isnan(portrait->anchoredPosition.x)) portrait->anchoredPosition.x += move.x;
    else anchoredPosition.x += move.x;
    if (portrait && !std::isnan(portrait->anchoredPosition.y)) portrait->anchoredPosition.y += move.y;
    else anchoredPosition.y += move.y;
}

Canvas* ScreenRect::canvas() const {
    KeepUp();
    return kept_.topCanvas;
}

}  // namespace platform
