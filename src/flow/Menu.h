#pragma once
// The main menu's buttons: play the next level, open and close the shop
// panel, coins for a rewarded video, quit.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace game {

class Menu : public platform::Component {
public:
    platform::Ref<platform::GameObject> btnPlay;
    platform::Ref<platform::GameObject> btnShop;
    platform::Ref<platform::GameObject> btnExit;
    platform::Ref<platform::GameObject> btnMultiplayer;
    platform::Ref<platform::GameObject> btnMultiplayer1v1;
    platform::Ref<platform::GameObject> btnMultiplayer3v3;
    platform::Ref<platform::GameObject> panelShop;

    // Coins paid for a watched video.
    static constexpr int kVideoCoins = 1000;

    // Hides Exit where the application cannot quit (a browser page).
    void OnStart() override;
    // Reports the start and loads the level LevelManager chooses.
    void PlaySingleGame();
    void PlayTap();
    // Hides the menu buttons and shows the shop panel.
    void OpenShop();
    // Shows play, exit (where it can quit), shop and multiplayer again (1v1 and 3v3 stay hidden), hides the shop.
    void CloseShop();
    // Offers a rewarded video; its reward is Get500coin.
    void Get500();
    // Adds kVideoCoins to the wallet.
    void Get500coin();
    void Exit();
};

}  // namespace game
