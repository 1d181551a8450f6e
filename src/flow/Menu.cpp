/*
 * Answers the main menu's buttons. Play asks LevelManager for the scene to load, the shop pair
 * swaps the menu buttons for the shop panel and back, and the video button ends in a wallet
 * payment through ShopManager. The component keeps no state beyond its object references: what is
 * visible is held by the scene objects themselves.
 */
#include "flow/Menu.h"

#include "economy/ShopManager.h"
#include "flow/LevelManager.h"
#include "flow/SoundController.h"
#include "platform/core/Log.h"
#include "platform/data/Registry.h"
#include "platform/scene/Application.h"
#include "platform/scene/SceneManager.h"
#include "services/AdsManager.h"
#include "services/Analytics.h"
#include "services/Interstitial.h"

namespace game {

ARCHERY_KIND(Menu) {
    kind.Field("btnPlay", &Menu::btnPlay)
        .Field("btnShop", &Menu::btnShop)
        .Field("btnExit", &Menu::btnExit)
        .Field("btnMultiplayer", &Menu::btnMultiplayer)
        .Field("btnMultiplayer1v1", &Menu::btnMultiplayer1v1)
        .Field("btnMultiplayer3v3", &Menu::btnMultiplayer3v3)
        .Field("panelShop", &Menu::panelShop)
        .Op("PlaySingleGame", &Menu::PlaySingleGame)
        .Op("PlayTap", &Menu::PlayTap)
        .Op("OpenShop", &Menu::OpenShop)
        .Op("CloseShop", &Menu::CloseShop)
        .Op("Get500", &Menu::Get500)
        .Op("Get500coin", &Menu::Get500coin)
        .Op("Exit", &Menu::Exit);
}

namespace {
// The menu need not offer every button; an absent one is skipped.
void Show(const platform::Ref<platform::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
}  // namespace

void Menu::OnStart() {
    // Only hides: where quitting is possible the button keeps the state the scene gave it.
    if (!platform::Application::CanQuit()) Show(btnExit, false);
}

void Menu::PlaySingleGame() {
    // Tested before anything else, so a press with nothing to play is neither reported nor heard.
    if (!LevelManager::Instance) {
        platform::Debug::LogError("Menu: no LevelManager in the scene, nothing to play");
        return;
    }
    Analytics::PlayGameSingle();
    PlayTap();
    // The name is worked out again for the load below. Both calls agree as long as no completion
    // is stored in between, so the reported level is the loaded one.
    Analytics::PleyLevel(LevelManager::Instance->GetLevelName());
    platform::SceneManager::LoadScene(LevelManager::Instance->GetLevelName());
}

void Menu::PlayTap() {
    if (SoundController::Instance) SoundController::Instance->PlayTap();
}

void Menu::OpenShop() {
    Show(btnPlay, false);
    Show(btnExit, false);
    Show(btnShop, false);
    Show(btnMultiplayer1v1, false);
    Show(btnMultiplayer3v3, false);
    Show(btnMultiplayer, false);
    Show(panelShop, true);
}

void Menu::CloseShop() {
    Show(btnPlay, true);
    // Asked again, because a plain true would bring back the button that OnStart hid.
    Show(btnExit, platform::Application::CanQuit());
    Show(btnShop, true);
    Show(btnMultiplayer, true);
    Show(panelShop, false);
}

void Menu::Get500() {
    if (!AdsManager::Instance || !AdsManager::Instance->isRewardLoaded()) return;
    // The menu may be gone when the reward comes: the registration is tied to it.
    platform::Ref<Menu> self = this;
    // The lambda uses self without testing it, so it depends on the second argument, which ties
    // the registration to this menu.
    Interstitial::ShowRewardedVideo().OnRewardedVideoRewarded([self] { self->Get500coin(); }, platform::Ref<platform::Object>(self));
}

void Menu::Get500coin() {
    if (ShopManager::Instance) ShopManager::Instance->AddCoin(kVideoCoins);
}

void Menu::Exit() { platform::Application::Quit(); }

}  // namespace game
