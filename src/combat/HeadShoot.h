#pragma once
// Shows the "headshot" text in the world where a head was struck.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/data/Template.h"

namespace game {

class HeadShoot : public platform::Component {
public:
    static inline platform::Ref<HeadShoot> Instance;

    platform::Template prefabHeadshotText;

    void OnCreate() override;
    // Creates the text at `pos`, facing along the camera's position, for 5 s.
    void SpawnHeadshootTetx(platform::Vector3 pos);

    static constexpr float kLifetime = 5;
};

}  // namespace game
