#include "combat/Destroyer.h"

#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/physics/Contact.h"

using namespace platform;

namespace game {

ARCHERY_KIND(Destroyer) {}

void Destroyer::OnContact(const Contact& contact) {
    // The whole tree goes, not just the touching part.
    if (contact.gameObject) Destroy(&contact.gameObject->transform.root().gameObject());
}

}  // namespace game
