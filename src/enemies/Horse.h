#pragma once
// A rider's horse, the top object of a rider template with the rider as its
// child. Its animation carries it forward toward the player (integer "State":
// 1 running, 10 dead; float "Vertical": the forward speed). It can be shot on
// its own and dies at health 0, taking its rider with it; it falls at once when
// its rider is shot off it. A horse that starts before the horse tutorial is
// done stands still and hands over to the tutorial, which lets it run when the
// player taps it.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class AudioSource;
}

namespace game {

class Enemy;

class Horse : public platform::Component {
public:
    // The horse dies when a hit brings it to 0 or below.
    float Health = 100;
    // The enemy riding it.
    platform::Ref<Enemy> rider;

private:
    bool isRotate = false;  // the heading of the first frame update is done

public:
    // The horse's own sound source, for the gallop.
    platform::Ref<platform::AudioSource> RiderHorse;
    // The forward speed handed to the animation; the stage table may set it.
    float speed = 1;

    // Faces the player; runs, or hands over to the horse tutorial.
    void OnStart() override;
    // The first time only: faces the player again (after the rider's own start).
    void OnUpdate() override;
    // Looks at the point 3 units in front of the player (toward -z), world up kept up.
    void GetTarget();
    // The horse tutorial ended: a living horse starts running.
    void EndHelp();
    // Ignored once the horse is dead; a selected horse's ring shows the health before the hit, over 50.
    void Damage(float dmg);
    // The horse is killed, and its rider with it.
    void Dead();
    // The rider was killed first: the horse falls with it.
    void FastDead();
    // The rider's blow killed the player: the horse stops.
    void KillPlayer();

    // For tests and tools.
    bool rotated() const { return isRotate; }

private:
    void Run(float volumeScale);
    void Fall();
    void RemoveCollider();
    bool fallen_ = false;  // a death path has run: nothing may start it running again
};

}  // namespace game
