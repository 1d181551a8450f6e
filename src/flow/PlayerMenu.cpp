/*
 * Plays the menu archer's flourish in a chain: ScheduleIdle draws a delay and starts
 * WaitAndTrigger, which waits, sets the trigger and calls ScheduleIdle again. Without an animator
 * the chain still goes on.
 */
#include "flow/PlayerMenu.h"

#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/data/Registry.h"

namespace game {

ARCHERY_KIND(PlayerMenu) { kind.Field("PlayerAnim", &PlayerMenu::PlayerAnim); }

void PlayerMenu::OnStart() { ScheduleIdle(); }

void PlayerMenu::ScheduleIdle() {
    // Range over whole numbers is half-open: kMaxDelay + 1 keeps 9 s in.
    StartRoutine(WaitAndTrigger(platform::Random::Range(kMinDelay, kMaxDelay + 1)));
}

platform::Routine PlayerMenu::WaitAndTrigger(int seconds) {
    co_await platform::WaitForSeconds(seconds);
    if (PlayerAnim) PlayerAnim->SetTrigger("Idle_1");
    ScheduleIdle();
}

}  // namespace game
