#pragma once
// The run's counters: kills, kills by headshot, coins earned. Not persisted.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace game {

class StatisticController : public platform::Component {
public:
    static inline platform::Ref<StatisticController> Instance;

    int kill = 0;
    int headShoot = 0;
    int coin = 0;

    void OnCreate() override;
    // Once for each non-player fighter that dies.
    void Kill();
    // When a non-boss enemy dies from a hit to the head.
    void HeadShoot();
    // The coins of a kill (the coin award).
    void Coin(int countCoin);
};

}  // namespace game
