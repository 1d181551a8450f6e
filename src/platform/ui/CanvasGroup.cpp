/*
 * Combines the groups on an object and its ancestors. ForGroupsUp visits the enabled ones from the
 * object up to the root, and the three queries fold over them, by product for alpha and by logical
 * and for the flags. Without a group the results are 1 and true.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"
#include "platform/data/Registry.h"

#include <algorithm>

namespace platform {

ARCHERY_KIND(CanvasGroup) {
    kind.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

namespace {
template <class Each>
void ForGroupsUp(const GameObject& object, Each each) {
    for (const Transform* t = &object.transform; t; t = t->parent())
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>())
            if (g->enabled) each(*g);
}
}  // namespace

float CanvasGroup::AlphaAt(const GameObject& object) {
    float a = 1;
    // Clamped per group, so one set to 3 cannot make up for another at 0.5.
    ForGroupsUp(object, [&](const CanvasGroup& g) { a *= std::clamp(g.alpha, 0.f, 1.f); });
    return a;
}

bool CanvasGroup::InteractableAt(const GameObject& object) {
    bool on = true;
    ForGroupsUp(object, [&](const CanvasGroup& g) { on = on && g.interactable; });
    return on;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& object) {
    bool on = true;
    ForGroupsUp(object, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
    return on;
}

}  // namespace platform
