#pragma once
// The order widgets are drawn in and taps look for them: screen canvases by
// sorting order (lowest first), and inside one canvas (or among canvases of
// equal order) by hierarchy order, parents before children, earlier siblings
// first. The last element of a list is on top.
#include <vector>

namespace platform {

class Canvas;
class GameObject;
class World;

struct UiElement {
    GameObject* object;  // a shown object with a ScreenRect, a Graphic or a Button
    Canvas* canvas;      // its root canvas; null when it is laid out on the screen without one
    int sortingOrder;    // the root canvas's sorting order (0 without one)
};

class UiOrder {
public:
    // Widgets of screen canvases (and of none), back to front.
    static std::vector<UiElement> ScreenSpace(const World& world);
    // Widgets of world-space canvases, in hierarchy order.
    static std::vector<UiElement> WorldSpace(const World& world);
};

}  // namespace platform
