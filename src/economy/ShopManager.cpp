#include "economy/ShopManager.h"

#include "economy/Data_LoaderController.h"
#include "flow/CoinController.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"

#include <algorithm>
#include <limits>

namespace game {

ARCHERY_KIND(ShopManager) {}

namespace {
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { ShopManager::Instance = nullptr; });

void RefreshLabel() {
    if (CoinController::Instance) CoinController::Instance->UpdateCoin();
}

// A balance near the int limit would wrap round to a large negative figure (and every tile would then read
// "not enough coins"); it stops at the limit instead. The sign itself stays unchecked.
int SaturatingAdd(int a, long long b) {
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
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
    coin = SaturatingAdd(coin, count);
    Data_LoaderController::SetInt("Coin", coin);
    RefreshLabel();
}

void ShopManager::Minus(int count) {
    coin = SaturatingAdd(coin, -static_cast<long long>(count));
    Data_LoaderController::SetInt("Coin", coin);
    RefreshLabel();
}

}  // namespace game
