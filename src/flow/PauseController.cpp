#include "flow/PauseController.h"

#include "platform/data/Registry.h"

namespace game {

ARCHERY_KIND(PauseController) { kind.Field("isStatusPause", &PauseController::isStatusPause); }

void PauseController::OnCreate() { Instance = this; }

}  // namespace game
