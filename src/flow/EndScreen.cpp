/*
 * Fills the end-of-run screens and pays their reward from live singletons: counts come from
 * StatisticController, label words from LocalizationManager, and the coins go to ShopManager.
 * Nothing is kept here between calls; the panel, labels, button and paid flag belong to the
 * caller. Pointers and singletons are tested before use, so an absent one leads to a zero, a
 * placeholder text or a skipped step.
 */
#include "flow/EndScreen.h"

#include "economy/LocalizationManager.h"
#include "economy/ShopManager.h"
#include "flow/StatisticController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/Text.h"
#include "services/AdsManager.h"

#include <string>

namespace game::end_screen {

namespace {
// Without a manager (a scene set-up fault) a text reads as a missing key does.
std::string Localized(const char* key) {
    return LocalizationManager::instance ? LocalizationManager::instance->GetLocalizedValue(key) : ":)";
}
}  // namespace

void ShowPanel(platform::GameObject* panel) {
    if (!panel) return;
    if (auto* anim = panel->GetComponent<platform::PanelAnimation>()) anim->Open();
    else panel->SetActive(true);
}

void HidePanel(platform::GameObject* panel) {
    if (!panel) return;
    if (auto* anim = panel->GetComponent<platform::PanelAnimation>()) anim->Close();
    else panel->SetActive(false);
}

void Fill(platform::GameObject* panel, platform::Text* kill, platform::Text* headShoot, platform::Text* earnedcoin,
          platform::GameObject* rewardBtn) {
    const StatisticController* stats = StatisticController::Instance;
    const int kills = stats ? stats->GetKill() : 0;
    const int heads = stats ? stats->GetHeadShoot() : 0;
    const int coins = stats ? stats->GetCoin() : 0;
    ShowPanel(panel);
    // With 7 kills and no LocalizationManager the label reads ":) 7".
    if (kill) kill->text = Localized("KillTxt") + " " + std::to_string(kills);
    if (headShoot) headShoot->text = Localized("HeadTxt") + " " + std::to_string(heads);
    if (earnedcoin) earnedcoin->text = std::to_string(coins);
    const bool loaded = AdsManager::Instance && AdsManager::Instance->isRewardLoaded();
    if (!loaded && rewardBtn) rewardBtn->SetActive(false);
}

bool PayDoubleCoins(bool& paid, platform::GameObject* rewardBtn) {
    if (paid) return false;
    // Set before the payout, so a second listener finds it true. With 40 coins in the run, the
    // first call adds 40 and returns true, the next adds nothing and returns false.
    paid = true;
    const int coins = StatisticController::Instance ? StatisticController::Instance->GetCoin() : 0;
    if (ShopManager::Instance) ShopManager::Instance->AddCoin(coins);
    if (rewardBtn) rewardBtn->SetActive(false);
    return true;
}

}  // namespace game::end_screen
