#include "combat/HeadShoot.h"

#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"
#include "platform/input/Camera.h"

using namespace platform;

namespace game {

ARCHERY_KIND(HeadShoot) { kind.Field("prefabHeadshotText", &HeadShoot::prefabHeadshotText); }

namespace {
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { HeadShoot::Instance = nullptr; });
}  // namespace

void HeadShoot::OnCreate() { Instance = this; }

void HeadShoot::SpawnHeadshootTetx(Vector3 pos) {
    // The camera's position read as a direction: the text faces the way the camera sits from the origin.
    Camera* cam = Camera::main();
    const Quaternion rotation = cam ? math::LookRotation(cam->transform().position()) : Quaternion(1, 0, 0, 0);
    if (GameObject* text = Instantiate(prefabHeadshotText, pos, rotation)) Destroy(text, kLifetime);
}

}  // namespace game
