#pragma once
// The stage-complete screen, opened after a boss stage has been won: the
// run's kills, headshots and coins, Continue (play goes on in the same scene
// and a new run starts), and a rewarded video that pays the run's coins a
// second time.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class Text;
}

namespace game {

class StageComplete : public platform::Component {
public:
    static inline platform::Ref<StageComplete> Instance;

    // Hidden until the screen opens.
    platform::Ref<platform::GameObject> PanelStageComplete;
    platform::Ref<platform::Text> Kill;
    platform::Ref<platform::Text> HeadShoot;
    platform::Ref<platform::Text> Earnedcoin;
    // Offers to double the run's coins; hidden for good once paid or when no video was loaded.
    platform::Ref<platform::GameObject> rewardBtn;

    void OnCreate() override;
    // Fills and shows the screen; the time scale is not touched.
    void OpenStageComplete();
    // The spawner goes on, the panel hides, the run's counters restart.
    void Continue();
    // The video; its reward pays the run's coins once more. No tap, no time-scale change.
    void RewardCoinX2();

private:
    bool rewardPaid_ = false;
};

}  // namespace game
