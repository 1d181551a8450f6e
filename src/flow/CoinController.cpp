/*
 * Keeps the coin label in step with ShopManager, which holds the total; no copy is kept here.
 */
#include "flow/CoinController.h"

#include "economy/ShopManager.h"
#include "flow/StatisticController.h"
#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Text.h"

#include <string>

namespace game {

ARCHERY_KIND(CoinController) { kind.Field("coinTxt", &CoinController::coinTxt).Op("UpdateCoin", &CoinController::UpdateCoin); }

namespace {
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { CoinController::Instance = nullptr; });
}  // namespace

void CoinController::OnCreate() { Instance = this; }

void CoinController::OnStart() { UpdateCoin(); }

// The coins are added before the label is refreshed, so it shows the new total. Without a
// ShopManager nothing is added and the label keeps its text, but the statistics still count the
// coins.
void CoinController::Kill(int countCoin) {
    if (ShopManager::Instance) ShopManager::Instance->AddCoin(countCoin);
    if (StatisticController::Instance) StatisticController::Instance->Coin(countCoin);
    UpdateCoin();
}

void CoinController::UpdateCoin() {
    if (coinTxt && ShopManager::Instance) coinTxt->text = std::to_string(ShopManager::Instance->GetCoin());
}

}  // namespace game
