#pragma once
// A rider's horse: it can be shot on its own and dies at health 0.
#include "platform/core/Component.h"

namespace game {

class Horse : public platform::Component {
public:
    float Health = 100;

    // Ignored once Health <= 0; a selected horse's ring shows the health before the hit, over 50.
    void Damage(float dmg);
    void Dead();
};

}  // namespace game
