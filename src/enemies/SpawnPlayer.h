#pragma once
// Places the player's character in a level scene: when created, one model per
// equipped skin of the catalogue, in list order, at the spawn point.
//
// It runs while the scene's components are being created, before any of them
// starts, so before the scene's DB would synchronise the catalogue with the
// store: it synchronises the skins itself, and a level scene loaded first in a
// run shows the equipped skin too. The scene's DB must come before it in the
// file (or be kept across loads).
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
