#include "platform/ui/UiOrder.h"

#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScreenRect.h"

#include <algorithm>
#include <unordered_set>

namespace platform {

namespace {

// Every object holding a widget, and each of its ancestors: the walk goes down
// only through these, not through the fighters' bones and the scenery.
using Marked = std::unordered_set<const GameObject*>;

void MarkWithAncestors(const std::vector<Component*>& holders, Marked& marked) {
    for (const Component* c : holders) {
        if (!c->Alive()) continue;
        // An ancestor already marked has all of its own ancestors marked too.
        for (const Transform* t = &c->transform(); t && marked.insert(&t->gameObject()).second; t = t->parent()) {
        }
    }
}

void Visit(GameObject& go, Canvas* root, const Marked& marked, std::vector<UiElement>& out) {
    if (!go.activeInHierarchy()) return;
    Canvas* own = go.GetComponent<Canvas>();
    if (!root && own) root = own;
    if (own || go.GetComponent<ScreenRect>() || go.GetComponent<Graphic>() || go.GetComponent<Button>())
        out.push_back({&go, root, root ? root->sortingOrder : 0});
    for (Transform* child : go.transform.children())
        if (marked.count(&child->gameObject())) Visit(child->gameObject(), root, marked, out);
}

std::vector<UiElement> All(const World& world) {
    Marked marked;
    MarkWithAncestors(world.IndexOf<Canvas>(), marked);
    MarkWithAncestors(world.IndexOf<ScreenRect>(), marked);
    MarkWithAncestors(world.IndexOf<Graphic>(), marked);
    MarkWithAncestors(world.IndexOf<Button>(), marked);
    std::vector<UiElement> out;
    for (const auto& o : world.objects())
        if (o->Alive() && !o->transform.parent() && marked.count(o.get())) Visit(*o, nullptr, marked, out);
    return out;
}

}  // namespace

std::vector<UiElement> UiOrder::ScreenSpace(const World& world) {
    std::vector<UiElement> out = All(world);
    std::erase_if(out, [](const UiElement& e) { return e.canvas && e.canvas->worldSpace; });
    std::stable_sort(out.begin(), out.end(),
                     [](const UiElement& a, const UiElement& b) { return a.sortingOrder < b.sortingOrder; });
    return out;
}

std::vector<UiElement> UiOrder::WorldSpace(const World& world) {
    std::vector<UiElement> out = All(world);
    std::erase_if(out, [](const UiElement& e) { return !e.canvas || !e.canvas->worldSpace; });
    return out;
}

}  // namespace platform
