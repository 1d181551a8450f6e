#pragma once
// The coin wallet: the player's balance for the whole run of the application,
// saved under "Coin" after every change. The first wallet created wins; a
// later copy (a scene holding its own) destroys its object. The shop screen
// that spends it comes with the shop.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <cstdint>

namespace game {

class ShopManager : public platform::Component {
public:
    static inline platform::Ref<ShopManager> Instance;

private:
    int32_t coin = 0;  // the balance; loaded from "Coin" when created

public:
    void OnCreate() override;
    int GetCoin() const { return coin; }
    // balance += count, saved at once; refreshes the coin label. No check of sign.
    void AddCoin(int count);
    // balance -= count, saved at once; refreshes the coin label. No check of sign.
    void Minus(int count);
};

}  // namespace game
