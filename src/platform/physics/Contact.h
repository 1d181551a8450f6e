#pragma once
// What OnContact hands a component: the other side of a contact that began in
// the physics step just run. Each component of the two objects concerned (the
// object carrying the touching collider, and its body's object when that is a
// different one) gets the contact seen from its own side.
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <vector>

namespace platform {

class Collider;
class Rigidbody;

// One point where the two colliders touch.
struct ContactPoint {
    Vector3 point{0, 0, 0};   // world position, on the other collider's surface
    Vector3 normal{0, 1, 0};  // unit, pointing from the other collider toward this side's
    float separation = 0;     // distance between the surfaces; negative when they overlap
};

struct Contact {
    Ref<GameObject> gameObject;  // the other collider's object
    Ref<Collider> collider;      // the other collider
    Ref<Rigidbody> rigidbody;    // the body the other collider belongs to; absent for a static collider
    Ref<Collider> thisCollider;  // this side's collider (a body may carry several)
    std::vector<ContactPoint> contacts;  // deepest first; never empty
    // The other body's velocity minus this side's, just before the step: for an
    // arrow striking a still target, seen from the target, the arrow's impact velocity.
    Vector3 relativeVelocity{0, 0, 0};

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

}  // namespace platform
