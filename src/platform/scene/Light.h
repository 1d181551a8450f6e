#pragma once
// The scene's sun: the light's direction is its object's forward (+z), with a
// colour for the direct light and two for the ambient one (from above and from
// below). The renderer takes the first shown Light; without one it lights the
// scene as a clear midday. Headless runs keep it as plain data.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Light : public Component {
public:
    // The direct light's colour (and strength: components may exceed 1).
    Color color{0.95f, 0.9f, 0.82f, 1};
    // Ambient light on surfaces facing up, and facing down.
    Color ambientSky{0.52f, 0.58f, 0.68f, 1};
    Color ambientGround{0.30f, 0.27f, 0.24f, 1};

    // The direction the light travels in (world space, unit length).
    Vector3 direction() const;
    // The first shown Light of the world; null if there is none.
    static Light* main();
};

}  // namespace platform
