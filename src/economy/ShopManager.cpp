#include "economy/ShopManager.h"

#include "economy/Data_LoaderController.h"
#include "flow/CoinController.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"

namespace game {

ARCHERY_KIND(ShopManager) {}

namespace {
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { ShopManager::Instance = nullptr; });

void RefreshLabel() {
    if (CoinController::Instance) CoinController::Instance->UpdateCoin();
}
}  // namespace

void ShopManager::OnCreate() {
    if (Instance && Instance.Get() != this) {
        platform::Destroy(&gameObject());
        return;
    }
    Instance = this;
    coin = Data_LoaderController::GetInt("Coin");
}

void ShopManager::AddCoin(int count) {
    coin += count;
    Data_LoaderController::SetInt("Coin", coin);
    RefreshLabel();
}

void ShopManager::Minus(int count) {
    coin -= count;
    Data_LoaderController::SetInt("Coin", coin);
    RefreshLabel();
}

}  // namespace game
