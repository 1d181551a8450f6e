#include "enemies/SpawnPlayer.h"

#include "economy/DB.h"
#include "economy/SkinSO.h"
#include "platform/core/Log.h"
#include "platform/data/Registry.h"

using game::SpawnPlayer;

ARCHERY_KIND(SpawnPlayer) { kind.Field("SpawnPosPlayer", &SpawnPlayer::SpawnPosPlayer); }

namespace game {

void SpawnPlayer::OnCreate() {
    if (!DB::Instance || !DB::Instance->Skin) {
        platform::Debug::LogError("SpawnPlayer on '" + gameObject().Path() + "': no catalogue (DB) to take the skin from");
        return;
    }
    if (!SpawnPosPlayer) {
        platform::Debug::LogError("SpawnPlayer on '" + gameObject().Path() + "': no SpawnPosPlayer set");
        return;
    }
    // The DB's own synchronisation comes at its start, after this; it is the same step, so repeating it is harmless.
    DB::Instance->InitSkin();
    // Every equipped skin gets a model: two equipped means two characters.
    for (const Skin& skin : DB::Instance->Skin->Skins)
        if (skin.isEquip)
            platform::Instantiate(skin.prefabSkin, SpawnPosPlayer->transform.position(), skin.prefabSkin.rotation());
}

}  // namespace game
