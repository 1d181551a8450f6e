#pragma once
// Delivers taps to buttons (an engine module, after touch input). A finger that
// goes down and comes up on the same shown, interactable button clicks it once.
// A tap goes to the topmost widget that takes taps (see UiOrder) and from it to
// the nearest button at or above it; a widget that is no button's part just
// swallows it. Only screen canvases take taps.
#include "platform/core/Math.h"
#include "platform/core/Module.h"
#include "platform/core/Object.h"

#include <vector>

namespace platform {

class Button;

class UiInput : public Module {
public:
    // The button a tap at this screen point would go to (interactable or not); null if none.
    static Button* ButtonAt(const Vector2& point);
    // A tap here lands on a button: game code that reads raw touches can ignore it.
    static bool IsPointerOverButton(const Vector2& point);
    // A tap here lands on any widget that takes taps (a button, or a panel that swallows it).
    static bool IsPointerOverUi(const Vector2& point);
    // The finger went down on a button, or on a panel holding buttons, and has
    // not been lifted before this frame (its Ended frame still counts): its drag
    // and release belong to the interface, not to game code reading raw
    // touches. A read-out (a bar, a label box) does not keep the finger.
    static bool IsInterfaceFinger(int fingerId);

    void ReadInput() override;
    void SceneUnloaded() override;

private:
    struct Press {
        int finger;
        Ref<Button> button;
    };
    void Release(size_t index);
    std::vector<Press> presses_;
    std::vector<int> interfaceFingers_;  // went down on a widget
    std::vector<int> lifted_;            // of those, lifted this frame
};

}  // namespace platform
