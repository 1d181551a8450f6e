/*
 * Runs the defeat screen: OpenGameOver schedules InvokeOpenGameOver, which clears the paid flag
 * and has end_screen fill the panel; the buttons then lead to a scene load or a rewarded video.
 * The video's reward arrives in a callback that shares rewardPaid_ with the opening, so that flag
 * decides whether a reward still pays.
 */
#include "flow/GameOver.h"

#include "flow/EndScreen.h"
#include "flow/SoundController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Text.h"
#include "services/Interstitial.h"

namespace game {

ARCHERY_KIND(GameOver) {
    kind.Field("PanelGameOver", &GameOver::PanelGameOver)
        .Field("Kill", &GameOver::Kill)
        .Field("HeadShoot", &GameOver::HeadShoot)
        .Field("Earnedcoin", &GameOver::Earnedcoin)
        .Field("rewardBtn", &GameOver::rewardBtn)
        .Op("OpenGameOver", &GameOver::OpenGameOver)
        .Op("InvokeOpenGameOver", &GameOver::InvokeOpenGameOver)
        .Op("Restart", &GameOver::Restart)
        .Op("Exit", &GameOver::Exit)
        .Op("RewardCoinX2", &GameOver::RewardCoinX2);
}

namespace {
// Instance is static and outlives a scene, so the hook clears it on an engine reset; the constant
// exists only to register the hook during static initialisation.
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { GameOver::Instance = nullptr; });

void PlayTap() {
    if (SoundController::Instance) SoundController::Instance->PlayTap();
}
}  // namespace

void GameOver::OnCreate() { Instance = this; }

void GameOver::OnStart() { curentSceneName = platform::SceneManager::GetActiveSceneName(); }

void GameOver::OpenGameOver() { Invoke([this] { InvokeOpenGameOver(); }, kDelay); }

void GameOver::InvokeOpenGameOver() {
    rewardPaid_ = false;
    end_screen::Fill(PanelGameOver, Kill, HeadShoot, Earnedcoin, rewardBtn);
}

void GameOver::Restart() {
    platform::Time::SetTimeScale(1);
    PlayTap();
    platform::SceneManager::LoadScene(curentSceneName);
}

void GameOver::Exit() {
    platform::Time::SetTimeScale(1);
    PlayTap();
    platform::SceneManager::LoadScene("Menu");
}

void GameOver::RewardCoinX2() {
    platform::Time::SetTimeScale(1);
    PlayTap();
    // The reward comes later, perhaps after the screen is gone: reach it through a reference.
    platform::Ref<GameOver> self = this;
    Interstitial::ShowRewardedVideo().OnRewardedVideoRewarded([self] {
        // self is tested first because the component may be gone by now. PayDoubleCoins is true
        // only for the first reward of an opening, so a repeated one leaves the time scale alone.
        if (self && end_screen::PayDoubleCoins(self->rewardPaid_, self->rewardBtn)) platform::Time::SetTimeScale(1);
    }, platform::Ref<platform::Object>(self));
}

}  // namespace game
