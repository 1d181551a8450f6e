/*
 * Marks its object persistent as soon as the component is created.
 */
#include "flow/DontDesroy.h"

#include "platform/core/World.h"
#include "platform/data/Registry.h"

namespace game {

ARCHERY_KIND(DontDesroy) {}

void DontDesroy::OnCreate() { platform::DontDestroyOnLoad(gameObject()); }

}  // namespace game
