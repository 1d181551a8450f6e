#include "platform/anim/Animation.h"

#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/scene/Engine.h"

#include <memory>
#include <vector>

namespace platform {

namespace {
[[maybe_unused]] const bool registered =
    Engine::AddModuleFactory(700, [](const EngineOptions&) { return std::make_unique<Animation>(); });
}  // namespace

void Animation::Animate() {
    World& world = World::Current();
    const float dt = Time::deltaTime();
    // References, not pointers: an event may hide, destroy or even unload what comes later in the list.
    animators_.clear();
    world.ForEachObjectOfType<Animator>([this](Animator* a) {
        animators_.emplace_back(a);
        return true;
    });
    for (Ref<Animator>& a : animators_)
        if (a && a->created() && a->isActiveAndEnabled()) a->Advance(dt);
}

}  // namespace platform
