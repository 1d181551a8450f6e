#pragma once
// The coin label of a level scene and the per-kill coin award: coins go to the
// wallet (saved at once) and to the run's count, and the label always shows
// the wallet's total, never the run's coins.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class Text;
}

namespace game {

class CoinController : public platform::Component {
public:
    static inline platform::Ref<CoinController> Instance;

    // Shows the wallet's total.
    platform::Ref<platform::Text> coinTxt;

    void OnCreate() override;
    // The label starts at the wallet's total.
    void OnStart() override;
    // Wallet += countCoin, run's coins += countCoin, label = wallet total.
    void Kill(int countCoin);
    // Label = wallet total.
    void UpdateCoin();
};

}  // namespace game
