/*
 * Drives the screen between two runs. Opening fills it through the end_screen helpers, Continue
 * lets the spawner go on and clears the counters, and the video's reward arrives later in a
 * callback. The paid mark ties opening and reward together.
 */
#include "flow/StageComplete.h"

#include "enemies/SpawnManager.h"
#include "flow/EndScreen.h"
#include "flow/StatisticController.h"
#include "platform/core/GameObject.h"
#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Text.h"
#include "services/Interstitial.h"

namespace game {

ARCHERY_KIND(StageComplete) {
    kind.Field("PanelStageComplete", &StageComplete::PanelStageComplete)
        .Field("Kill", &StageComplete::Kill)
        .Field("HeadShoot", &StageComplete::HeadShoot)
        .Field("Earnedcoin", &StageComplete::Earnedcoin)
        .Field("rewardBtn", &StageComplete::rewardBtn)
        .Op("OpenStageComplete", &StageComplete::OpenStageComplete)
        .Op("Continue", &StageComplete::Continue)
        .Op("RewardCoinX2", &StageComplete::RewardCoinX2);
}

namespace {
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { StageComplete::Instance = nullptr; });
}  // namespace

void StageComplete::OnCreate() { Instance = this; }

void StageComplete::OpenStageComplete() {
    // The component can be opened again after Continue, so a mark left by an earlier run has to be
    // cleared first.
    rewardPaid_ = false;
    end_screen::Fill(PanelStageComplete, Kill, HeadShoot, Earnedcoin, rewardBtn);
}

void StageComplete::Continue() {
    if (SpawnManager::Instance) SpawnManager::Instance->KillEnemy();
    end_screen::HidePanel(PanelStageComplete);
    // Cleared on leaving, not on opening, so the finished run's figures are still there when the
    // screen is filled.
    if (StatisticController::Instance) StatisticController::Instance->ResetStatisctick();
}

void StageComplete::RewardCoinX2() {
    // The reward comes later, perhaps after the screen is gone: reach it through a reference.
    platform::Ref<StageComplete> self = this;
    Interstitial::ShowRewardedVideo().OnRewardedVideoRewarded([self] {
        // Tested when the reward arrives, because the screen may have been destroyed since the
        // tap.
        if (self) end_screen::PayDoubleCoins(self->rewardPaid_, self->rewardBtn);
    }, platform::Ref<platform::Object>(self));
}

}  // namespace game
