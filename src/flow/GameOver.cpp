#include "flow/GameOver.h"

#include "platform/data/Registry.h"

namespace game {

ARCHERY_KIND(GameOver) {
    kind.Field("PanelGameOver", &GameOver::PanelGameOver)
        .Op("OpenGameOver", &GameOver::OpenGameOver)
        .Op("InvokeOpenGameOver", &GameOver::InvokeOpenGameOver);
}

void GameOver::OnCreate() { Instance = this; }

void GameOver::OpenGameOver() { Invoke([this] { InvokeOpenGameOver(); }, kDelay); }

void GameOver::InvokeOpenGameOver() {
    // The run's counts and the reward button come with the end screens' own labels.
    if (PanelGameOver) PanelGameOver->SetActive(true);
}

}  // namespace game
