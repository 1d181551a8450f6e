#pragma once
// One hit zone of a fighter: the part that takes arrows, its meshes, and the
// broken-off version used when the head comes off.
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/data/Template.h"

namespace game {

struct CharacterBody {
    enum class PartTypes { Head = 0, UpLeg = 1, LowerLeg = 2, UpArm = 3, LowerArm = 4, Body = 5 };

    // Carries the collider (tagged "Enemy" or "Player"), a body kinematic while alive, a DetectCollision.
    platform::Ref<platform::GameObject> part;
    // The visible mesh of the zone; hidden when the zone breaks off.
    platform::Ref<platform::GameObject> partMesh;
    // Extra piece (a helmet) knocked off by the first headshot; may be absent.
    platform::Ref<platform::GameObject> partMeshFirstShoot;
    PartTypes partType = PartTypes::Body;
    // Carried with the data; the damage rules use only the head doubling.
    float multipleDamage = 1;
    // The broken-off zone (a head with its own body); may be absent.
    platform::Template prefabDestroyerBodyPart;
};

}  // namespace game
