/*
 * Decides at start whether to show the rating popup, then stores and reports the player's answer.
 * Storage is the only link between visits: the buttons write the key that OnStart looks for next
 * time.
 */
#include "flow/RateGame.h"

#include "economy/Data_LoaderController.h"
#include "platform/core/GameObject.h"
#include "platform/data/Registry.h"
#include "platform/scene/Application.h"
#include "services/Analytics.h"

namespace game {

ARCHERY_KIND(RateGame) {
    kind.Field("PanelRateGame", &RateGame::PanelRateGame)
        .Op("OpenRate", &RateGame::OpenRate)
        .Op("CloseRate", &RateGame::CloseRate)
        .Op("Rate", &RateGame::Rate);
}

void RateGame::OnStart() {
    // Presence is tested, not value: a stored false is an answer too, and GetBool alone could not
    // show that.
    if (!Data_LoaderController::HasKey("RateGame") && Data_LoaderController::HasKey("Goblin_BossComplete")) OpenRate();
}

void RateGame::OpenRate() {
    if (PanelRateGame) PanelRateGame->SetActive(true);
}

void RateGame::CloseRate() {
    if (PanelRateGame) PanelRateGame->SetActive(false);
    Data_LoaderController::SetBool("RateGame", false);
    Analytics::RateGame(false);
}

void RateGame::Rate() {
    // A missing identifier is logged by identifier(); the answer still counts.
    if (const std::string id = platform::Application::identifier(); !id.empty())
        platform::Application::OpenURL(kStorePage + id);
    Data_LoaderController::SetBool("RateGame", true);
    Analytics::RateGame(true);
}

}  // namespace game
