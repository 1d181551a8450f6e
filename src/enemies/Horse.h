#pragma once
// A rider's horse: it can be shot on its own and dies at health 0, and it
// dies at once when its rider is shot off it. Running toward the player,
// the gallop and the horse tutorial come with the riders.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class AudioSource;
}

namespace game {

class Enemy;

class Horse : public platform::Component {
public:
    float Health = 100;
    // The enemy riding it.
    platform::Ref<Enemy> rider;
    // The horse's own sound source, for the gallop.
    platform::Ref<platform::AudioSource> RiderHorse;

    // The horse tutorial is over: a living horse starts running.
    void EndHelp();
    // Ignored once Health <= 0; a selected horse's ring shows the health before the hit, over 50.
    void Damage(float dmg);
    void Dead();
    // The rider was killed first: the horse falls with it (coins, body list, flag), and this component goes.
    void FastDead();
    // The rider's blow killed the player: the horse stops.
    void KillPlayer();
};

}  // namespace game
