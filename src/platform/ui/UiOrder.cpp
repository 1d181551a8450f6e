#include "platform/ui/UiOrder.h"

#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScreenRect.h"

#include <algorithm>
#include <cstdint>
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
using Marked = std::pair<const GameObject*, uint8_t>;

struct Marks {
    std::vector<Marked> of;  // sorted by object, one entry each
    std::vector<std::pair<const GameObject*, Canvas*>> canvases;  // each object's first canvas

    uint8_t At(const GameObject* go) const {
        auto it = std::lower_bound(of.begin(), of.end(), go, [](const Marked& m, const GameObject* g) { return m.first < g; });
        return it != of.end() && it->first == go ? it->second : 0;
    }
};

void MarkWithAncestors(const std::vector<Component*>& holders, std::vector<Marked>& out) {
    for (const Component* c : holders) {
        // A hidden widget is never reached: the walk stops at hidden objects.
        if (!c->Alive() || !c->gameObject().activeInHierarchy()) continue;
        out.emplace_back(&c->gameObject(), kHolder | kOnPath);
        for (const Transform* t = c->transform().parent(); t; t = t->parent()) out.emplace_back(&t->gameObject(), kOnPath);
    }
}

void Visit(GameObject& go, uint8_t m, Canvas* root, const Marks& marks, std::vector<UiElement>& out) {
    if (!go.activeInHierarchy()) return;
    Canvas* own = nullptr;
    if (m & kHolder)
        for (const auto& [object, canvas] : marks.canvases)
            if (object == &go) {
                own = canvas;
                break;
            }
    if (!root && own) root = own;
    if (m & kHolder) out.push_back({&go, root, root ? root->sortingOrder : 0});
    for (Transform* child : go.transform.children())
        if (const uint8_t c = marks.At(&child->gameObject()); c & kOnPath) Visit(child->gameObject(), c, root, marks, out);
}

std::vector<UiElement> All(const World& world) {
    Marks marks;
    for (Component* c : world.IndexOf<Canvas>()) {
        if (!c->Alive()) continue;
        const GameObject* go = &c->gameObject();
        if (std::none_of(marks.canvases.begin(), marks.canvases.end(), [&](const auto& e) { return e.first == go; }))
            marks.canvases.emplace_back(go, static_cast<Canvas*>(c));
    }
    std::vector<Marked> all;
    MarkWithAncestors(world.IndexOf<Canvas>(), all);
    MarkWithAncestors(world.IndexOf<ScreenRect>(), all);
    MarkWithAncestors(world.IndexOf<Graphic>(), all);
    MarkWithAncestors(world.IndexOf<Button>(), all);
    // One entry an object, its marks together.
    std::sort(all.begin(), all.end(), [](const Marked& a, const Marked& b) { return a.first < b.first; });
    for (const Marked& m : all) {
        if (!marks.of.empty() && marks.of.back().first == m.first) marks.of.back().second |= m.second;
        else marks.of.push_back(m);
    }
    std::vector<UiElement> out;
    for (const auto& o : world.objects()) {
        if (!o->Alive() || o->transform.parent()) continue;
        if (const uint8_t m = marks.At(o.get()); m & kOnPath) Visit(*o, m, nullptr, marks, out);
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
