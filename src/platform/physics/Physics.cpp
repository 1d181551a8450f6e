/*
 * Forwards each static call to whichever PhysicsWorld is current at that moment. Ray and sphere
 * casts share one Cast, told apart by the radius and by which result pointer is set. With no
 * current world, queries find nothing, gravity and layer lookups use default settings, and
 * SetGravity does nothing.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

namespace platform {

namespace {
const PhysicsSettings& Settings() {
    // Static, so the returned reference stays valid when no world is current.
    static const PhysicsSettings defaults;
    const PhysicsWorld* pw = PhysicsWorld::Current();
    return pw ? pw->settings() : defaults;
}
}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit, int layerMask) {
    PhysicsWorld* pw = PhysicsWorld::Current();
    // Radius 0 makes the shared cast a ray. Without a world, hit keeps whatever the caller had in
    // it.
    return pw && pw->Cast(origin, 0, direction, maxDistance, layerMask, &hit, nullptr);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask) {
    std::vector<RaycastHit> hits;
    // The list takes the place of the single hit, which is null here.
    if (PhysicsWorld* pw = PhysicsWorld::Current()) pw->Cast(origin, 0, direction, maxDistance, layerMask, nullptr, &hits);
    return hits;
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask) {
    PhysicsWorld* pw = PhysicsWorld::Current();
    return pw && pw->Cast(origin, radius, direction, maxDistance, layerMask, &hit, nullptr);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    if (PhysicsWorld* pw = PhysicsWorld::Current())
        pw->Cast(origin, radius, direction, maxDistance, layerMask, nullptr, &hits);
    return hits;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& centre, float radius, int layerMask) {
    PhysicsWorld* pw = PhysicsWorld::Current();
    return pw ? pw->Overlap(centre, radius, layerMask) : std::vector<Collider*>{};
}

Vector3 Physics::gravity() {
    const PhysicsWorld* pw = PhysicsWorld::Current();
    // The world's own value comes first; Settings() is reached only without a world, so it yields
    // the defaults.
    return pw ? pw->gravity() : Settings().gravity;
}

void Physics::SetGravity(const Vector3& g) {
    if (PhysicsWorld* pw = PhysicsWorld::Current()) pw->SetGravity(g);
}

int Physics::NameToLayer(const std::string& name) { return Settings().Layer(name); }

std::string Physics::LayerToName(int layer) {
    // Guards the array index: the -1 that NameToLayer gives for an unknown name comes back as an
    // empty string.
    if (layer < 0 || layer >= PhysicsSettings::kLayers) return "";
    return Settings().layerNames[layer];
}

bool Physics::LayersCollide(int a, int b) {
    // An unknown name's -1 therefore collides with nothing.
    if (a < 0 || a >= PhysicsSettings::kLayers || b < 0 || b >= PhysicsSettings::kLayers) return false;
    return Settings().Collide(a, b);
}

}  // namespace platform
