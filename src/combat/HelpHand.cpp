/*
 * Plays scripted bow shots through the same Player drag and firing code that touches use.
 * Registered operations press and release, and the per-frame update moves the drag point in
 * between. Two counters, spent one after the other, decide when the motion speeds up and when the
 * overlay goes.
 */
#include "combat/HelpHand.h"

#include "combat/Player.h"
#include "economy/Data_LoaderController.h"
#include "enemies/SpawnManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"

using game::HelpHand;

ARCHERY_KIND(HelpHand) {
    kind.Op("StartBow", &HelpHand::StartBow).Op("MoveBow", &HelpHand::MoveBow).Op("FireBow", &HelpHand::FireBow);
}

namespace game {

using platform::Vector3;

namespace {
[[maybe_unused]] const bool registered = platform::Engine::AddResetHook([] { HelpHand::Instance = nullptr; });

// Seconds per unit of the scripted drag on each axis: slow and fast demonstrations.
constexpr float kSlowPace = 10;
constexpr float kFastPace = 3;
}  // namespace

void HelpHand::OnCreate() {
    if (Data_LoaderController::HasKey("Tutorial")) {
        DestroyOverlay();
        // Instance stays null here, so Player::InputBlocked does not hold back real input on its
        // account.
        return;
    }
    Instance = this;
}

void HelpHand::StartBow() {
    if (Player::Instance) Player::Instance->HelpStart(Vector3(0, 0, 0));
    MoveBow();
}

void HelpHand::MoveBow() {
    isMove = true;
    // Back at the press point, so the draw, measured from there, starts from zero.
    np = Vector3(0, 0, 0);
}

void HelpHand::OnUpdate() {
    // Never stopped: between a release and the next press the point keeps
    // sinking against the pointer's pixels, which pins the pitch at its limit.
    if (!isMove) return;
    // One second moves each axis 0.1 units at the slow pace, about 0.33 at the fast one.
    const float pace = counHelpSlow == -1 ? kFastPace : kSlowPace;
    np += Vector3(-1, -1, 0) * platform::Time::deltaTime() / pace;
    if (Player::Instance) Player::Instance->HelpMove(np);
}

void HelpHand::FireBow() {
    if (Player::Instance) Player::Instance->HelpFire();
    // From 2, the first release leaves 1 and the second reaches 0 and changes phase; later
    // releases count down counHelpFast.
    if (counHelpSlow >= 1) {
        --counHelpSlow;
        if (counHelpSlow == 0) {
            StartBow();
            if (platform::Animator* animator = gameObject().GetComponent<platform::Animator>()) animator->Play("Fast");
            counHelpSlow = -1;
        }
        return;
    }
    --counHelpFast;
    if (counHelpFast == 0) {
        if (SpawnManager::Instance) SpawnManager::Instance->SpawnForHelp();
        // Saved only after the last shot, so a tutorial left halfway starts over.
        Data_LoaderController::SetBool("Tutorial", true);
        DestroyOverlay();
    }
}

void HelpHand::DestroyOverlay() {
    platform::Transform* overlay = transform().parent();
    platform::Destroy(overlay ? &overlay->gameObject() : &gameObject());
}

}  // namespace game
