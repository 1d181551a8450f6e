#include "platform/ui/UiOrder.h"

#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScreenRect.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace platform {

namespace {

// What the walk needs to know of an object, found from the widget kinds' own
// lists instead of asking every object for each kind.
enum Mark : uint8_t {
    kOnPath = 1,  // holds a shown widget, or is an ancestor of one: the walk goes down only through these,
                  // not through the fighters' bones and the scenery
    kHolder = 2,  // has a ScreenRect, a Graphic, a Button or a Canvas of its own
};
struct Marks {
    std::unordered_map<const GameObject*, uint8_t> of;
    std::vector<std::pair<const GameObject*, Canvas*>> canvases;  // each object's first canvas
};

void MarkWithAncestors(const std::vector<Component*>& holders, Marks& marks) {
    for (const Component* c : holders) {
        // A hidden widget is never reached: the walk stops at hidden objects.
        if (!c->Alive() || !c->gameObject().activeInHierarchy()) continue;
        marks.of[&c->gameObject()] |= kHolder;
        // An ancestor already on the path has all of its own ancestors on it too.
        for (const Transform* t = &c->transform(); t; t = t->parent()) {
            uint8_t& m = marks.of[&t->gameObject()];
            if (m & kOnPath) break;
            m |= kOnPath;
        }
    }
}

void Visit(GameObject& go, Canvas* root, const Marks& marks, std::vector<UiElement>& out) {
    if (!go.activeInHierarchy()) return;
    const uint8_t m = marks.of.at(&go);
    Canvas* own = nullptr;
    if (m & kHolder)
        for (const auto& [object, canvas] : marks.canvases)
            if (object == &go) {
                own = canvas;
                break;
            }
    if (!root && own) root = own;
    if (m & kHolder) out.push_back({&go, root, root ? root->sortingOrder : 0});
    for (Transform* child : go.transform.children()) {
        auto it = marks.of.find(&child->gameObject());
        if (it != marks.of.end() && (it->second & kOnPath)) Visit(child->gameObject(), root, marks, out);
    }
}

std::vector<UiElement> All(const World& world) {
    Marks marks;
    for (Component* c : world.IndexOf<Canvas>()) {
        if (!c->Alive()) continue;
        const GameObject* go = &c->gameObject();
        if (std::none_of(marks.canvases.begin(), marks.canvases.end(), [&](const auto& e) { return e.first == go; }))
            marks.canvases.emplace_back(go, static_cast<Canvas*>(c));
    }
    MarkWithAncestors(world.IndexOf<Canvas>(), marks);
    MarkWithAncestors(world.IndexOf<ScreenRect>(), marks);
    MarkWithAncestors(world.IndexOf<Graphic>(), marks);
    MarkWithAncestors(world.IndexOf<Button>(), marks);
    std::vector<UiElement> out;
    for (const auto& o : world.objects()) {
        if (!o->Alive() || o->transform.parent()) continue;
        auto it = marks.of.find(o.get());
        if (it != marks.of.end() && (it->second & kOnPath)) Visit(*o, nullptr, marks, out);
    }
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
