#pragma once
// The defeat screen, opened 2 s after the player dies.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace game {

class GameOver : public platform::Component {
public:
    static inline platform::Ref<GameOver> Instance;

    // Hidden until the screen opens.
    platform::Ref<platform::GameObject> PanelGameOver;

    void OnCreate() override;
    // Opens the screen 2 s (game time) later; the scene runs on meanwhile.
    void OpenGameOver();
    void InvokeOpenGameOver();

    static constexpr float kDelay = 2;
};

}  // namespace game
