#include "flow/StageComplete.h"

#include "platform/data/Registry.h"

namespace game {

ARCHERY_KIND(StageComplete) {
    kind.Field("PanelStageComplete", &StageComplete::PanelStageComplete)
        .Op("OpenStageComplete", &StageComplete::OpenStageComplete);
}

void StageComplete::OnCreate() { Instance = this; }

void StageComplete::OpenStageComplete() {
    // The run's counts and the reward button come with the end screens' own labels.
    if (PanelStageComplete) PanelStageComplete->SetActive(true);
}

}  // namespace game
