#pragma once
// A fired object that hands its damage to what it struck.
namespace platform {
struct Contact;
}

namespace game {

class IProjectile {
public:
    virtual ~IProjectile() = default;
    virtual void Damage(const platform::Contact& collisionInfo) = 0;
};

}  // namespace game
