/*
 * Moves the object by speed times the frame's delta time, and registers both components by name,
 * exposing the mover's speed to data.
 */
#include "platform/physics/PhysicsProbe.h"

#include "platform/core/Time.h"
#include "platform/data/Registry.h"

namespace testing_support {

void SteadyMover::OnUpdate() { transform().Translate(speed * platform::Time::deltaTime()); }

}  // namespace testing_support

using testing_support::ContactLog;
using testing_support::SteadyMover;
ARCHERY_KIND(ContactLog) {}
ARCHERY_KIND(SteadyMover) { kind.Field("speed", &SteadyMover::speed); }
