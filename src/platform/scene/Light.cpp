/*
 * Registers the light's three colours as named fields, derives its direction from rotation alone,
 * and finds the main light by type.
 */
#include "platform/scene/Light.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"

namespace platform {

ARCHERY_KIND(Light) {
    kind.Field("color", &Light::color).Field("ambientSky", &Light::ambientSky).Field("ambientGround", &Light::ambientGround);
}

Vector3 Light::direction() const { return glm::normalize(transform().rotation() * Vector3(0, 0, 1)); }

Light* Light::main() { return FindObjectOfType<Light>(); }

}  // namespace platform
