#pragma once
// The archer standing on the main menu: every 3 to 9 whole seconds (game
// time, drawn afresh each time) it plays its idle flourish ("Idle_1"), for as
// long as it exists.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
class Animator;
}

namespace game {

class PlayerMenu : public platform::Component {
public:
    platform::Ref<platform::Animator> PlayerAnim;  // has the trigger "Idle_1"

    // Whole seconds between flourishes: from kMinDelay to kMaxDelay, both included.
    static constexpr int kMinDelay = 3;
    static constexpr int kMaxDelay = 9;

    // ScheduleIdle.
    void OnStart() override;
    // One wait-then-trigger cycle, which schedules the next.
    void ScheduleIdle();

private:
    platform::Routine WaitAndTrigger(int seconds);
};

}  // namespace game
