#include "flow/StageComplete.h"

#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"

namespace game {

ARCHERY_KIND(StageComplete) {
    kind.Field("PanelStageComplete", &StageComplete::PanelStageComplete)
        .Op("OpenStageComplete", &StageComplete::OpenStageComplete);
}

namespace {
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { StageComplete::Instance = nullptr; });
}  // namespace

void StageComplete::OnCreate() { Instance = this; }

void StageComplete::OpenStageComplete() {
    // The run's counts and the reward button come with the end screens' own labels.
    if (PanelStageComplete) PanelStageComplete->SetActive(true);
}

}  // namespace game
