#include "flow/MessageController.h"

#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"

using game::MessageController;

ARCHERY_KIND(MessageController) {
    kind.Op("OpenMessage", &MessageController::OpenMessage).Op("OpenMessage2", &MessageController::OpenMessage2);
}

namespace game {

namespace {
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { MessageController::Instance = nullptr; });
}  // namespace

void MessageController::OnCreate() { Instance = this; }

// The screens themselves come with the menu extras.
void MessageController::OpenMessage() {}
void MessageController::OpenMessage2() {}

}  // namespace game
