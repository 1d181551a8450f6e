#pragma once
// Fades and switches off a whole subtree of widgets at once: every widget below
// it is drawn with its alpha multiplied in, takes taps only while it blocks
// them, and its buttons work only while it is interactable.
#include "platform/core/Component.h"

namespace platform {

class CanvasGroup : public Component {
public:
    // Multiplies the opacity of every widget below, 0..1.
    float alpha = 1;
    // Buttons below react to taps.
    bool interactable = true;
    // Widgets below take (and so block) taps.
    bool blocksRaycasts = true;

    // The product of every group's alpha from `object` up to its root.
    static float AlphaAt(const GameObject& object);
    // False when any group from `object` up is not interactable.
    static bool InteractableAt(const GameObject& object);
    // False when any group from `object` up does not block taps.
    static bool BlocksRaycastsAt(const GameObject& object);
};

}  // namespace platform
