/*
 * Turns the referenced rectangle about z in proportion to a value, and publishes the component
 * through Instance, which a reset hook clears.
 */
#include "combat/SliderCircle.h"

#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"
#include "platform/ui/ScreenRect.h"

using namespace platform;

namespace game {

ARCHERY_KIND(SliderCircle) { kind.Field("button", &SliderCircle::button); }

namespace {
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { SliderCircle::Instance = nullptr; });
}  // namespace

void SliderCircle::OnCreate() { Instance = this; }

void SliderCircle::Change(float value) {
    if (!button) return;
    // 0..100 maps to 45°..-45°: 45 - 0.9 × value.
    const float z = value / -100.f * 90.f / 360.f * 360.f + 45.f;
    // Sets all three local angles, so x and y return to zero.
    button->transform().SetLocalEulerAngles({0, 0, z});
}

}  // namespace game
