#pragma once
// The flying projectile of every weapon: an ordinary physics body that turns
// along its velocity and, at its first meaningful contact, sticks to what it
// struck (a fighter's part, the ground, a horse) and hands over its damage.
#include "combat/IProjectile.h"
#include "combat/Projectile.h"

namespace platform {
class Rigidbody;
}

namespace game {

class Arrow : public Projectile, public IProjectile {
public:
    platform::Ref<platform::Rigidbody> rigidbody;  // its own body

private:
    bool isStick = false;  // stuck: further contacts are ignored and it stops turning

public:
    platform::Ref<platform::GameObject> blaid;  // shown only in flight; hidden at the first contact; may be absent

    // Attaches to the struck part, drops its own collider and hands the hit to the part's DetectCollision.
    void Damage(const platform::Contact& collisionInfo) override;

    void OnCreate() override;
    // Looks along the velocity.
    void OnPhysicsStep() override;
    // The impact rules.
    void OnContact(const platform::Contact& contact) override;

    // For tests and tools.
    bool stuck() const { return isStick; }

private:
    void Stick();
};

}  // namespace game
