/*
 * Registers the projectile's two fields by name, binding each to its member.
 */
#include "combat/Projectile.h"

#include "combat/Character.h"
#include "platform/data/Registry.h"

namespace game {

ARCHERY_KIND(Projectile) {
    kind.Field("parentCharacter", &Projectile::parentCharacter).Field("damage", &Projectile::damage);
}

}  // namespace game
