/*
 * Finds the widget a tap reaches. The constructor walks the screen order from its end and keeps
 * the widgets that take taps, so At can stop at the first rectangle containing the point.
 */
#include "platform/ui/UiHits.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/UiOrder.h"

namespace platform {

namespace {

// A disabled button's object still takes taps through an enabled graphic with raycastTarget set.
bool TakesTaps(const GameObject& go) {
    if (const Button* b = go.GetComponent<Button>(); b && b->enabled) return true;
    for (const Graphic* g : go.GetComponents<Graphic>())
        if (g->enabled && g->raycastTarget) return true;
    return false;
}

}  // namespace

UiHits::UiHits(const World& world) {
    const std::vector<UiElement> order = UiOrder::ScreenSpace(world);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const GameObject& go = *it->object;
        if (!TakesTaps(go) || !CanvasGroup::BlocksRaycastsAt(go)) continue;
        if (const ScreenRect* r = go.GetComponent<ScreenRect>()) takers_.push_back({&go, r});
    }
}

UiHits::Hit UiHits::At(const Vector2& point) const {
    // The first match ends the search even when it has no button.
    for (const Taker& t : takers_)
        if (t.rect->Contains(point)) return {true, t.object->GetComponentInParent<Button>(), t.object};
    return {};
}

}  // namespace platform
