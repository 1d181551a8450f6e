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
    m[2] = glm::vec3(t, 1);
    return m;
}

glm::mat3 RotateScale(float degrees, const Vector2& s) {
    const float a = glm::radians(degrees);
    const float c = std::cos(a), sn = std::sin(a);
    glm::mat3 m(1.f);
    m[0] = glm::vec3(c * s.x, sn * s.x, 0);
    m[1] = glm::vec3(-sn * s.y, c * s.y, 0);
    return m;
}

Vector2 Apply(const glm::mat3& m, const Vector2& p) { return Vector2(m * glm::vec3(p, 1)); }

// The layout a child of `go` is placed in: that of the nearest ancestor that is
// part of an interface tree, else the whole screen.
UiLayout ParentLayout(const GameObject& go) {
    for (Transform* t = go.transform.parent(); t; t = t->parent()) {
        const GameObject& p = t->gameObject();
        if (p.GetComponent<ScreenRect>() || p.GetComponent<Canvas>()) return LayoutOf(p);
    }
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return {glm::mat3(1.f), Rect{0, 0, w, h}, h > w};
}

// The rectangle's values in force: its own, or on an upright canvas those its PortraitRect sets.
struct Fields {
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vector2 scale{1, 1};
    const PortraitRect* portrait = nullptr;  // the component they came from, if any
};

void Put(Vector2& to, const Vector2& from) {
    if (!std::isnan(from.x)) to.x = from.x;
    if (!std::isnan(from.y)) to.y = from.y;
}

Fields FieldsOf(const ScreenRect& r, bool upright) {
    Fields f{r.anchorMin, r.anchorMax, r.pivot, r.anchoredPosition, r.sizeDelta};
    if (!upright) return f;
    const PortraitRect* p = r.gameObject().GetComponent<PortraitRect>();
    if (!p || !p->enabled) return f;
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
    const float room = (vertical ? parent.height - list.padding.y : parent.width - list.padding.x) + 0.5f;
    float offset = 0, line = 0, lineSize = 0;
    for (const Transform* sibling : go.transform.parent()->children()) {
        const GameObject& s = sibling->gameObject();
        const ScreenRect* sr = s.GetComponent<ScreenRect>();
        if (&s != &go && (!s.activeSelf() || !sr)) continue;
        const Vector2 size = &s == &go ? r.sizeDelta : FieldsOf(*sr, upright).sizeDelta;
        // Wrapping: a child that would pass the far edge starts the next line (never the first of one).
        if (list.wrap && offset > 0 && offset + along(size) > room) {
            line += lineSize + list.spacing;
            offset = lineSize = 0;
        }
        if (&s == &go) break;
        offset += along(size) + list.spacing;
        lineSize = std::max(lineSize, across(size));
    }
    const Vector2 size = glm::max(r.sizeDelta, Vector2(0));
    const Vector2 topLeft = vertical ? Vector2(parent.xMin() + list.padding.x + line, parent.yMax() - list.padding.y - offset)
                                     : Vector2(parent.xMin() + list.padding.x + offset, parent.yMax() - list.padding.y - line);
    return {topLeft + Vector2(r.pivot.x * size.x, -(1 - r.pivot.y) * size.y),
            Rect{-r.pivot.x * size.x, -r.pivot.y * size.y, size.x, size.y}};
}

const ListLayout* ListOf(const GameObject& go) {
    const Transform* parent = go.transform.parent();
    if (!parent) return nullptr;
    const ListLayout* list = parent->gameObject().GetComponent<ListLayout>();
    return list && list->enabled ? list : nullptr;
}

}  // namespace

UiLayout LayoutOf(const GameObject& go) {
    if (const Canvas* c = go.GetComponent<Canvas>(); c && c->isRootCanvas()) {
        const float s = c->scaleFactor();
        const Rect area = c->area();
        return {RotateScale(0, {s, s}), area, !c->worldSpace && area.height > area.width};
    }
    const UiLayout parent = ParentLayout(go);
    const ScreenRect* r = go.GetComponent<ScreenRect>();
    if (!r) return parent;
    const ListLayout* list = ListOf(go);
    const Fields f = FieldsOf(*r, parent.upright);
    const Placement p = list ? PlaceInList(*list, go, f, parent.rect, parent.upright) : Place(f, parent.rect);
    const Vector3 scale = go.transform.localScale();
    const float angle = go.transform.localEulerAngles().z;
    return {parent.toCanvas * Translate(p.pivotInParent) * RotateScale(angle, Vector2(scale.x, scale.y) * f.scale), p.local,
            parent.upright};
}

Rect ScreenRect::rect() const { return LayoutOf(gameObject()).rect; }

glm::mat3 ScreenRect::localToCanvas() const { return LayoutOf(gameObject()).toCanvas; }

std::array<Vector2, 4> ScreenRect::corners() const {
    const UiLayout l = LayoutOf(gameObject());
    const Rect& r = l.rect;
    return {Apply(l.toCanvas, {r.xMin(), r.yMin()}), Apply(l.toCanvas, {r.xMin(), r.yMax()}),
            Apply(l.toCanvas, {r.xMax(), r.yMax()}), Apply(l.toCanvas, {r.xMax(), r.yMin()})};
}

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
    const UiLayout l = LayoutOf(gameObject());
    const float det = l.toCanvas[0][0] * l.toCanvas[1][1] - l.toCanvas[1][0] * l.toCanvas[0][1];
    if (!(std::fabs(det) > 1e-12f)) return false;  // scaled to nothing (a closed panel)
    return l.rect.Contains(Apply(glm::inverse(l.toCanvas), point));
}

Vector2 ScreenRect::screenPosition() const { return Apply(localToCanvas(), {0, 0}); }

void ScreenRect::SetScreenPosition(const Vector2& point) {
    const GameObject& go = gameObject();
    if (const Canvas* c = go.GetComponent<Canvas>(); c && c->isRootCanvas()) return;  // the canvas places itself
    if (ListOf(go)) return;                                                           // so does a list
    const UiLayout parent = ParentLayout(go);
    const float det = parent.toCanvas[0][0] * parent.toCanvas[1][1] - parent.toCanvas[1][0] * parent.toCanvas[0][1];
    if (!(std::fabs(det) > 1e-12f)) return;
    const Vector2 target = Apply(glm::inverse(parent.toCanvas), point);
    const Fields f = FieldsOf(*this, parent.upright);
    const Vector2 move = target - Place(f, parent.rect).pivotInParent;
    // The position in force moves: the upright one while it is set and the canvas upright.
    PortraitRect* portrait = const_cast<PortraitRect*>(f.portrait);
    if (portrait && !std::isnan(portrait->anchoredPosition.x)) portrait->anchoredPosition.x += move.x;
    else anchoredPosition.x += move.x;
    if (portrait && !std::isnan(portrait->anchoredPosition.y)) portrait->anchoredPosition.y += move.y;
    else anchoredPosition.y += move.y;
}

Canvas* ScreenRect::canvas() const {
    Canvas* top = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) top = c;
    return top;
}

}  // namespace platform
