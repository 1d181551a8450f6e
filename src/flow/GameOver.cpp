#include "flow/GameOver.h"

#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"

namespace game {

ARCHERY_KIND(GameOver) {
    kind.Field("PanelGameOver", &GameOver::PanelGameOver)
        .Op("OpenGameOver", &GameOver::OpenGameOver)
        .Op("InvokeOpenGameOver", &GameOver::InvokeOpenGameOver);
}

namespace {
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { GameOver::Instance = nullptr; });
}  // namespace

void GameOver::OnCreate() { Instance = this; }

void GameOver::OpenGameOver() { Invoke([this] { InvokeOpenGameOver(); }, kDelay); }

void GameOver::InvokeOpenGameOver() {
    // The run's counts and the reward button come with the end screens' own labels.
    if (PanelGameOver) PanelGameOver->SetActive(true);
}

}  // namespace game
