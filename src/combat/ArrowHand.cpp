/*
 * Publishes the newest hand arrow through a static reference, which Bow reads when it starts; an
 * engine reset clears it.
 */
#include "combat/ArrowHand.h"

#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"

using game::ArrowHand;

ARCHERY_KIND(ArrowHand) {}

namespace game {

namespace {
[[maybe_unused]] const bool registered = platform::Engine::AddResetHook([] { ArrowHand::Instance = nullptr; });
}

void ArrowHand::OnCreate() { Instance = this; }

}  // namespace game
