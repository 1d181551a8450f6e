#pragma once
// Touches of this frame, in a stable order (fingers in the order they went
// down), and the pointer position. Events come from the window, tests, scripted
// runs and replays through Feed; each finger takes one event per frame, and a
// finger held without an event reads Stationary. Screen pixels, origin bottom-left.
#include "platform/core/Math.h"
#include "platform/core/Module.h"

#include <deque>
#include <vector>

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position{0, 0};
};

class Input : public Module {
public:
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    // The pointer (the mouse, or the last finger) in screen pixels, z = 0.
    static Vector3 mousePosition();
    // Queues an event for the next input step of the running world.
    static void Feed(int fingerId, TouchPhase phase, const Vector2& position);
    // Moves the pointer without touching (a mouse hovering).
    static void SetPointer(const Vector2& position);

    void ReadInput() override;
    // True while `fingerId` is down.
    bool IsHeld(int fingerId) const;

private:
    struct Event {
        int finger;
        TouchPhase phase;
        Vector2 position;
    };
    // This frame's events into the held fingers: one per finger, the rest wait for the next frame.
    void TakeEvents();
    std::deque<Event> queue_;
    std::vector<Touch> held_;     // fingers down, in press order
    std::vector<Touch> current_;  // this frame's list
    Vector2 pointer_{0, 0};
};

const char* ToString(TouchPhase phase);
bool ParseTouchPhase(const std::string& text, TouchPhase& out);

}  // namespace platform
