#pragma once
// The player's health bar: an image filled by the share of full health left.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class Image;
}

namespace game {

class Player;

class HealthBar : public platform::Component {
public:
    static inline platform::Ref<HealthBar> Instance;

    platform::Ref<platform::Image> hpBar;

    void OnCreate() override;
    void OnStart() override;
    // Fill = hp / the player's MaxHealth; the image clamps to [0, 1].
    void SetHealthBar(float hp);

private:
    platform::Ref<Player> player;  // the scene's player, found at first activation
};

}  // namespace game
