#pragma once
// Queries and settings of the running physics world: ray and sphere casts with
// a layer mask, the gravity vector, layer names. Casts see colliders where the
// last physics step (or their creation) left them, and skip hidden objects.
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <limits>
#include <string>
#include <vector>

namespace platform {

class Collider;
class Rigidbody;

// What a cast struck.
struct RaycastHit {
    Ref<Collider> collider;     // the collider struck
    Ref<GameObject> gameObject; // its object
    Ref<Rigidbody> rigidbody;   // the body it belongs to; absent for a static collider
    Vector3 point{0, 0, 0};     // world position of the hit on the collider's surface
    Vector3 normal{0, 1, 0};    // surface normal there, unit
    float distance = 0;         // along the cast from its origin (for a sphere: how far its centre travelled)
};

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 2;
    // Every layer but IgnoreRaycastLayer: what casts test unless told otherwise.
    static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);
    static constexpr int AllLayers = ~0;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The first collider on a layer of `layerMask` along the ray (direction need
    // not be unit). A collider the ray starts inside is not reported.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                        int layerMask = DefaultRaycastLayers);
    // Every collider along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);
    // The first collider a sphere of `radius` meets when its centre moves from
    // `origin` along `direction`. A collider the sphere already overlaps at the
    // start is not reported (one it just touches is, at distance 0).
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);
    // Every collider the sphere meets, nearest first.
    static std::vector<RaycastHit> SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                                 float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);

    // Every collider a sphere at `centre` overlaps (the shapes a sphere cast
    // from there does not report), each once, in the same order every run.
    static std::vector<Collider*> OverlapSphere(const Vector3& centre, float radius, int layerMask = DefaultRaycastLayers);

    // Gravity of the running world, (0, -9.81, 0) unless the settings say otherwise.
    static Vector3 gravity();
    static void SetGravity(const Vector3& g);

    // The layer of a name in the settings ("DeadBody" -> 11); -1 if none has it.
    static int NameToLayer(const std::string& name);
    // The name of a layer; empty when it has none.
    static std::string LayerToName(int layer);
    // Whether colliders on the two layers collide, by the settings' matrix.
    static bool LayersCollide(int a, int b);
};

}  // namespace platform
