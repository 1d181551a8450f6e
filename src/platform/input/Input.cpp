/*
 * Turns queued touch events into one steady list of touches per frame. Feed appends to the queue
 * of the current world's Input module; ReadInput then ages the fingers already down, lets
 * TakeEvents apply the events due, and publishes a copy in current_, which the static readers
 * return until the next ReadInput. With no world or no Input module the readers give an empty list
 * or a zero position.
 */
#include "platform/input/Input.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <algorithm>

namespace platform {

namespace {
Input* Self() {
    World* w = World::CurrentOrNull();
    return w ? w->Get<Input>() : nullptr;
}
// touches() returns a reference, so the empty answer needs an object that outlives the call.
const std::vector<Touch> kNone;
}  // namespace

int Input::touchCount() { return static_cast<int>(touches().size()); }
// An index out of range throws std::out_of_range; a negative one turns into a huge size_t and
// throws too.
Touch Input::GetTouch(int index) { return touches().at(static_cast<size_t>(index)); }
const std::vector<Touch>& Input::touches() {
    Input* in = Self();
    return in ? in->current_ : kNone;
}
Vector3 Input::mousePosition() {
    Input* in = Self();
    return in ? Vector3(in->pointer_, 0) : Vector3(0);
}

void Input::Feed(int fingerId, TouchPhase phase, const Vector2& position) {
    if (Input* in = Self()) in->queue_.push_back({fingerId, phase, position});
    else Debug::LogError("Input::Feed: no input module in this world");
}

void Input::SetPointer(const Vector2& position) {
    if (Input* in = Self()) in->pointer_ = position;
}

bool Input::IsHeld(int fingerId) const {
    return std::any_of(held_.begin(), held_.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
}

void Input::ReadInput() {
    current_.clear();
    // Ended and Canceled touches of last frame are gone; the rest start as Stationary.
    for (Touch& t : held_) t.phase = TouchPhase::Stationary;
    if (!queue_.empty()) TakeEvents();
    // Copied before the erase below, so a finger that lifts is still reported as Ended or Canceled
    // for this one frame.
    current_ = held_;
    std::erase_if(held_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
}

void Input::TakeEvents() {
    // Only on frames with events: a deque allocates even when empty.
    std::vector<int> served;
    std::deque<Event> later;
    while (!queue_.empty()) {
        Event e = queue_.front();
        queue_.pop_front();
        if (std::find(served.begin(), served.end(), e.finger) != served.end()) {
            // Began, Moved and Ended queued together for one finger come out over three frames, so
            // a quick tap is not lost.
            later.push_back(e);  // one event per finger per frame
            continue;
        }
        served.push_back(e.finger);
        pointer_ = e.position;
        auto it = std::find_if(held_.begin(), held_.end(), [&](const Touch& t) { return t.fingerId == e.finger; });
        if (e.phase == TouchPhase::Began) {
            // A second Began for a finger already down restarts it in place, keeping its position
            // in the press order.
            if (it == held_.end()) held_.push_back({e.finger, TouchPhase::Began, e.position});
            else *it = {e.finger, TouchPhase::Began, e.position};
        } else if (it != held_.end()) {
            it->phase = e.phase == TouchPhase::Stationary ? TouchPhase::Stationary : e.phase;
            it->position = e.position;
        }
        // An event for a finger that is not down (a Moved without a Began) is dropped.
    }
    // Deferred events keep their order, and whatever Feed adds later lines up behind them.
    queue_.swap(later);
}

const char* ToString(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
    }
    return "?";
}

// The match is exact and case-sensitive; on failure `out` is left untouched.
bool ParseTouchPhase(const std::string& text, TouchPhase& out) {
    for (TouchPhase p : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended,
                         TouchPhase::Canceled})
        if (text == ToString(p)) {
            out = p;
            return true;
        }
    return false;
}

}  // namespace platform
