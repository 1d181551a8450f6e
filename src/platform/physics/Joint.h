#pragma once
// A joint between the body on this object and a connected body (ragdoll limbs).
// It is built once both bodies are in the simulation, in the pose they have
// then, and rebuilt whenever one of them is. Bodies it links do not collide with
// each other unless enableCollision is set.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {

class Rigidbody;
namespace detail {
struct JointState;
struct PhysicsAccess;
}  // namespace detail

class Joint : public Component {
public:
    enum class Type {
        Hinge,      // turns about `axis` between lowLimit and highLimit
        ConeTwist,  // swings inside a cone about `axis` and twists about it (shoulders, hips, neck)
        Fixed,      // holds the two bodies together
    };

    // ("jointType" in data: a component entry's "type" names its kind.)
    Type jointType = Type::Hinge;
    // The other body, by object path in data; absent: the joint holds this body to the world.
    // A connected body that is destroyed ends the joint.
    Ref<Rigidbody> connectedBody;
    Vector3 anchor{0, 0, 0};  // the pivot, in this object's local space
    Vector3 axis{1, 0, 0};    // hinge axis or twist axis, in this object's local space
    float lowLimit = -45;     // hinge, degrees
    float highLimit = 45;
    float swingLimit1 = 45;   // cone-twist, degrees
    float swingLimit2 = 45;
    float twistLimit = 20;
    bool enableCollision = false;

    // True while the joint exists in the simulation.
    bool isBuilt() const;

    void OnCreate() override;

private:
    friend struct detail::PhysicsAccess;
    detail::JointState* state_ = nullptr;
};

}  // namespace platform
