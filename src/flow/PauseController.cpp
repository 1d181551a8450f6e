#include "flow/PauseController.h"

#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"

namespace game {

ARCHERY_KIND(PauseController) { kind.Field("isStatusPause", &PauseController::isStatusPause); }

namespace {
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { PauseController::Instance = nullptr; });
}  // namespace

void PauseController::OnCreate() { Instance = this; }

}  // namespace game
