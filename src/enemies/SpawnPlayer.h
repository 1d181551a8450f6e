#pragma once
// Places the player's character in a level scene: when created, one model per
// equipped skin of the catalogue, in list order, at the spawn point.
//
// It runs while the scene's components are being created, before any of them
// starts, so it reads flags that a DB synchronised earlier in the run; the
// scene's own DB must come before it in the file (or be kept across loads).
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace game {

class SpawnPlayer : public platform::Component {
public:
    // The scene object at whose position the character is created.
    platform::Ref<platform::GameObject> SpawnPosPlayer;

    void OnCreate() override;
};

}  // namespace game
