#include "platform/ui/Canvas.h"

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/data/Registry.h"
#include "platform/ui/ScreenRect.h"

#include <algorithm>
#include <cmath>

namespace platform {

ARCHERY_KIND(Canvas) {
    kind.Field("sortingOrder", &Canvas::sortingOrder)
        .Field("worldSpace", &Canvas::worldSpace)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

float Canvas::scaleFactor() const {
    if (worldSpace || !(referenceResolution.x > 0) || !(referenceResolution.y > 0)) return 1;
    const float w = static_cast<float>(std::max(1, Screen::width()));
    const float h = static_cast<float>(std::max(1, Screen::height()));
    // A landscape layout on a screen held upright: matching the width would shrink it to a
    // third on a phone (unreadable labels, buttons smaller than a finger), and on a screen
    // wider than the layout it would cut the top and bottom off. In both the shorter sides
    // match: the whole layout fits, at the largest size that does.
    const float refShort = std::min(referenceResolution.x, referenceResolution.y);
    const float refLong = std::max(referenceResolution.x, referenceResolution.y);
    const bool landscapeLayout = referenceResolution.x >= referenceResolution.y;
    if (landscapeLayout && (h > w || w * refShort >= h * refLong)) return std::min(w, h) / refShort;
    // Blending in log space: matching halfway on a screen twice as wide and equally
    // tall scales by sqrt(2), not by 1.5.
    const float m = std::clamp(std::isnan(matchWidthOrHeight) ? 0.f : matchWidthOrHeight, 0.f, 1.f);
    const float logW = std::log2(w / referenceResolution.x);
    const float logH = std::log2(h / referenceResolution.y);
    return std::exp2(logW + (logH - logW) * m);
}

void Canvas::KeepUp() const {
    if (kept_.structure == GameObject::interfaceVersion()) return;
    kept_.structure = GameObject::interfaceVersion();
    kept_.valid = false;
    kept_.root = const_cast<Canvas*>(this);
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) kept_.root = c;
    kept_.rect = gameObject().GetComponent<ScreenRect>();
}

Canvas* Canvas::rootCanvas() const {
    KeepUp();
    return kept_.root;
}

Rect Canvas::area() const {
    if (!isRootCanvas()) return LayoutOf(gameObject()).rect;
    return rootLayout().rect;
}

const UiLayout& Canvas::rootLayout() const {
    KeepUp();
    std::array<uint32_t, 10> in{};
    size_t i = 0;
    const auto put = [&](float f) { in[i++] = math::Bits(f); };
    in[i++] = static_cast<uint32_t>(Screen::width());
    in[i++] = static_cast<uint32_t>(Screen::height());
    in[i++] = worldSpace;
    put(referenceResolution.x), put(referenceResolution.y), put(matchWidthOrHeight);
    if (const ScreenRect* r = kept_.rect) put(r->sizeDelta.x), put(r->sizeDelta.y), put(r->pivot.x), put(r->pivot.y);
    if (kept_.valid && in == kept_.inputs) return kept_.layout;
    const float s = scaleFactor();
    const Rect area = RootArea(s);
    const UiLayout fresh{RotateScale(0, {s, s}), area, !worldSpace && area.height > area.width};
    if (!kept_.valid || !fresh.SameAs(kept_.layout)) {
        kept_.layout = fresh;
        kept_.stamp = UiLayout::NewStamp();
    }
    kept_.valid = true;
    kept_.inputs = in;
    return kept_.layout;
}

Rect Canvas::RootArea(float s) const {
    if (worldSpace) {
        const ScreenRect* r = kept_.rect;
        if (!r) return {};
        const Vector2 size = glm::max(r->sizeDelta, Vector2(0));
        return {-r->pivot.x * size.x, -r->pivot.y * size.y, size.x, size.y};
    }
    return {0, 0, Screen::width() / s, Screen::height() / s};
}

Vector3 Canvas::CanvasToWorld(const Vector2& point) const {
    return Vector3(transform().localToWorldMatrix() * Vector4(point, 0, 1));
}

}  // namespace platform
