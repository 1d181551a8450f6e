#pragma once
// One entry of the blood pool: interchangeable effects for one body-part type.
#include "combat/CharacterBody.h"
#include "platform/data/Template.h"

#include <vector>

namespace game {

struct Blood {
    // At least one effect; one is picked at random per hit.
    std::vector<platform::Template> prefabBloods;
    CharacterBody::PartTypes partTypes = CharacterBody::PartTypes::Body;
};

}  // namespace game
