#pragma once
// The run's counters: kills, kills by headshot, coins earned. A run is what
// happened since the scene loaded or since the stage-complete screen was
// closed. Not persisted.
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
    int GetKill() const { return kill; }
    int GetHeadShoot() const { return headShoot; }
    int GetCoin() const { return coin; }
    // All three counters back to 0.
    void ResetStatisctick();
};

}  // namespace game
