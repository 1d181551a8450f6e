#pragma once
// The catalogue in a scene: the bow and skin lists, and, when it first becomes
// active, the owned and equipped flags of every entry brought in line with the
// save store ("Buy_" + id, "Equip_" + id), granting the default items.
//
// The lists are shared for the whole run (see WeaponSO), so a scene's player
// spawn can read flags that an earlier scene's DB synchronised.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <memory>

namespace game {

class WeaponSO;
class SkinSO;

class DB : public platform::Component {
public:
    // The live catalogue; the newest DB, with no check for an earlier one.
    static inline platform::Ref<DB> Instance;

    std::shared_ptr<WeaponSO> Bows;  // the bow catalogue, the only weapon list anything reads
    std::shared_ptr<WeaponSO> Axe;   // a second weapon catalogue, read by nothing yet
    std::shared_ptr<SkinSO> Skin;    // the skin catalogue

    void OnCreate() override;
    void OnStart() override;
    // Synchronises every entry of Bows->Bows with the store.
    void InitBow();
    // Synchronises every entry of Skin->Skins with the store.
    void InitSkin();
};

}  // namespace game
