/*
 * Hands a component's routines and timers to the current world with the component as their owner,
 * so they can be cancelled per component, and looks up its kind name.
 */
#include "platform/core/Component.h"

#include "platform/core/World.h"
#include "platform/data/Registry.h"

#include <typeinfo>

namespace platform {

Component::~Component() = default;

std::string Component::KindName() const {
    // typeid on *this gives the derived type, not Component.
    if (const auto* kind = data::Registry::Get().FindKind(typeid(*this))) return kind->name;
    return typeid(*this).name();
}

void Component::StartRoutine(Routine routine) { World::Current().StartRoutine(*this, std::move(routine)); }
void Component::StopAllRoutines() { World::Current().StopRoutines(*this); }

void Component::Invoke(std::function<void()> fn, float seconds) {
    World::Current().AddTimer(seconds, false, std::move(fn), this);
}

void Component::CancelInvoke() { World::Current().CancelTimers(*this); }

}  // namespace platform
