#include "combat/HelpHand.h"

#include "economy/Data_LoaderController.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"

using game::HelpHand;

ARCHERY_KIND(HelpHand) {}

namespace game {

namespace {
[[maybe_unused]] const bool registered = platform::Engine::AddResetHook([] { HelpHand::Instance = nullptr; });
}

void HelpHand::OnCreate() {
    if (Data_LoaderController::HasKey("Tutorial")) {
        platform::Transform* overlay = transform().parent();
        platform::Destroy(overlay ? &overlay->gameObject() : &gameObject());
        return;
    }
    Instance = this;
}

}  // namespace game
