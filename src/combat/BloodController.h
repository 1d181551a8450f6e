#pragma once
// The scene's pool of blood effects per body-part type, and the floating
// damage text with the canvas it is created under.
#include "combat/Blood.h"
#include "combat/CharacterBody.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/data/Template.h"

#include <vector>

namespace game {

class BloodController : public platform::Component {
public:
    static inline platform::Ref<BloodController> Instance;

    std::vector<Blood> bloods;
    // The floating damage text (carries a FloatText).
    platform::Template FloatText;
    // The on-screen canvas the texts are created under.
    platform::Ref<platform::GameObject> CanvasForFloatText;

    void OnCreate() override;
    // A random effect of the first entry for `partTypes`; an empty template when none serves it.
    platform::Template GetBlood(CharacterBody::PartTypes partTypes) const;
};

}  // namespace game
