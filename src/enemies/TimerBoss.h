#pragma once
// The five-second "Kill Him" countdown after a boss falls, and the fatality
// title when the player lands a hit in time. When the countdown runs out it
// calls the boss's Dead itself, which makes the boss collapse.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class Text;
}

namespace game {

class Character;

class TimerBoss : public platform::Component {
public:
    static inline platform::Ref<TimerBoss> Instance;

    // The countdown label; hidden until a boss falls.
    platform::Ref<platform::Text> timer;
    // The fatality title; dissolved through a MeshRenderer at or below it. Hidden until a fatality.
    platform::Ref<platform::Text> fatality;

private:
    float time = 0;                      // seconds left in the countdown
    bool isStartTimer = false;           // the countdown is running
    platform::Ref<Character> character;  // the fallen boss
    platform::Color32 startColor;        // the countdown label's colour at start

public:
    static constexpr float kCountdown = 5;

    void OnCreate() override;
    // Remembers the countdown label's colour.
    void OnStart() override;
    // Shows the countdown for `ch`, 5 s, blinking.
    void StartTimer(Character* ch);
    // Counts down on scaled time; at 0 the boss's Dead runs (its collapse).
    void OnUpdate() override;
    // Seconds left; > 0 while the countdown still runs.
    float GetTime() const { return time; }
    // Title in over 1 s, out over 2 s; the countdown stops and hides.
    void Fatality();
    // Stops; hides both labels.
    void DisableTimer();
    // One blink (0.2 s out, 0.2 s back), then again while the countdown runs.
    void FadeColor();

    // For tests and tools.
    bool running() const { return isStartTimer; }
};

}  // namespace game
