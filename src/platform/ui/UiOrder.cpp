#include "platform/ui/UiOrder.h"

#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScreenRect.h"

#include <algorithm>

namespace platform {

namespace {

void Visit(GameObject& go, Canvas* root, std::vector<UiElement>& out) {
    if (!go.activeInHierarchy()) return;
    Canvas* own = go.GetComponent<Canvas>();
    if (!root && own) root = own;
    if (own || go.GetComponent<ScreenRect>() || go.GetComponent<Graphic>() || go.GetComponent<Button>())
        out.push_back({&go, root, root ? root->sortingOrder : 0});
    for (Transform* child : go.transform.children()) Visit(child->gameObject(), root, out);
}

std::vector<UiElement> All(const World& world) {
    std::vector<UiElement> out;
    for (const auto& o : world.objects())
        if (o->Alive() && !o->transform.parent()) Visit(*o, nullptr, out);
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
