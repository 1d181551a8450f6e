#pragma once
// A widget that calls operations when tapped. Scene data binds each tap to
// operations by name on objects of the same file:
//     {"type": "Button", "onClick": [{"target": "Canvas/Pause", "operation": "Pause"}]}
// A tap calls, for every binding in order, that operation on every component
// of the target object that has it. A binding to an object that is not in the
// file, or to an operation none of its components has, stops the load.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

// One call of a button: an operation by name on an object.
struct ButtonBinding {
    Ref<GameObject> target;
    std::string operation;
};

class Button : public Component {
public:
    // Off, taps on it do nothing (it still covers what lies below).
    bool interactable = true;
    // The bound operations, called in this order.
    std::vector<ButtonBinding> onClick;

    // Calls every binding and then every listener once, as a tap does.
    void Click();
    // Adds a call made on every click, after the bindings.
    void AddListener(std::function<void()> listener);
    void RemoveAllListeners();
    // Shown in the scene, interactable, and not switched off by a CanvasGroup above.
    bool IsInteractable() const;
    // A finger that went down on it is still down.
    bool isPressed() const { return pressCount_ > 0; }

private:
    friend class UiInput;
    std::vector<std::function<void()>> listeners_;
    int pressCount_ = 0;
};

}  // namespace platform
