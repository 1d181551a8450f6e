/*
 * Schedules the removal of the whole object, not just this component, when the component starts.
 */
#include "combat/AutoDestroy.h"

#include "platform/core/World.h"
#include "platform/data/Registry.h"

namespace game {

ARCHERY_KIND(AutoDestroy) { kind.Field("timeDestroy", &AutoDestroy::timeDestroy); }

void AutoDestroy::OnStart() { platform::Destroy(&gameObject(), static_cast<float>(timeDestroy)); }

}  // namespace game
