#pragma once
// The defeat screen, opened 2 s after the player dies: the run's kills,
// headshots and coins, Restart and Exit, and a rewarded video that pays the
// run's coins a second time.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <string>

namespace platform {
class Text;
}

namespace game {

class GameOver : public platform::Component {
public:
    static inline platform::Ref<GameOver> Instance;

    // Hidden until the screen opens.
    platform::Ref<platform::GameObject> PanelGameOver;
    platform::Ref<platform::Text> Kill;
    platform::Ref<platform::Text> HeadShoot;
    platform::Ref<platform::Text> Earnedcoin;
    // Offers to double the run's coins; hidden for good once paid or when no video was loaded.
    platform::Ref<platform::GameObject> rewardBtn;

private:
    std::string curentSceneName;  // the scene to restart, taken when first active

public:
    void OnCreate() override;
    void OnStart() override;
    // Opens the screen 2 s (game time) later; the scene runs on meanwhile.
    void OpenGameOver();
    void InvokeOpenGameOver();
    // Time scale 1, tap, the same scene again.
    void Restart();
    // Time scale 1, tap, the menu.
    void Exit();
    // Time scale 1, tap, the video; its reward pays the run's coins once more.
    void RewardCoinX2();

    static constexpr float kDelay = 2;

private:
    bool rewardPaid_ = false;
};

}  // namespace game
