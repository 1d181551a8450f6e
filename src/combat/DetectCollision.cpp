/*
 * Passes a hit on one zone to the fighter that owns it; with character unset, the hit does
 * nothing.
 */
#include "combat/DetectCollision.h"

#include "combat/Character.h"
#include "combat/Projectile.h"
#include "platform/data/Registry.h"

namespace game {

ARCHERY_KIND(DetectCollision) { kind.Field("character", &DetectCollision::character); }

void DetectCollision::Hit(float dmg, const platform::Contact* collisionInfo, Projectile* pr) {
    if (character) character->Damage(dmg, collisionInfo, pr);
}

}  // namespace game
