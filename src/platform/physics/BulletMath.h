#pragma once
// The engine's vectors and rotations as Bullet's, and back.
#include "platform/core/Math.h"

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>

namespace platform::physics {

inline btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 Gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion Bt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion Gl(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

}  // namespace platform::physics
