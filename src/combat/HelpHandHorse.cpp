#include "combat/HelpHandHorse.h"

#include "economy/Data_LoaderController.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"

using game::HelpHandHorse;

ARCHERY_KIND(HelpHandHorse) { kind.Field("hand", &HelpHandHorse::hand); }

namespace game {

namespace {
[[maybe_unused]] const bool registered = platform::Engine::AddResetHook([] { HelpHandHorse::Instance = nullptr; });
}

void HelpHandHorse::OnCreate() {
    if (Data_LoaderController::HasKey("TutorialHorse")) {
        if (hand) {
            platform::Transform* overlay = hand->transform.parent();
            platform::Destroy(overlay ? &overlay->gameObject() : hand.Get());
        }
        platform::Destroy(gameObject());
        return;
    }
    Instance = this;
}

}  // namespace game
