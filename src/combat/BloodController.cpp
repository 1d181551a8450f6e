/*
 * Draws a random blood effect for a struck body part. Creation publishes the instance that arrows
 * and characters ask, and an engine reset clears it. The floating text and its canvas are only
 * held here; Character creates the texts.
 */
#include "combat/BloodController.h"

#include "platform/core/Random.h"
#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"

using namespace platform;

namespace game {

ARCHERY_RECORD(Blood) { record.Field("prefabBloods", &Blood::prefabBloods).Field("partTypes", &Blood::partTypes); }

ARCHERY_KIND(BloodController) {
    kind.Field("bloods", &BloodController::bloods)
        .Field("FloatText", &BloodController::FloatText)
        .Field("CanvasForFloatText", &BloodController::CanvasForFloatText);
}

namespace {
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { BloodController::Instance = nullptr; });
}  // namespace

void BloodController::OnCreate() { Instance = this; }

Template BloodController::GetBlood(CharacterBody::PartTypes partTypes) const {
    for (const Blood& entry : bloods) {
        if (entry.partTypes != partTypes) continue;
        // An entry without effects would make the draw fail; it shows no blood instead.
        if (entry.prefabBloods.empty()) return {};
        const int count = static_cast<int>(entry.prefabBloods.size());
        // The draw must leave out its upper bound: with three effects, only 0, 1 and 2 are valid
        // indices.
        return entry.prefabBloods[static_cast<size_t>(Random::Range(0, count))];
    }
    return {};
}

}  // namespace game
