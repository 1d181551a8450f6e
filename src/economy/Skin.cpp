/*
 * Registers the fields of a skin record by name, so that catalogue data can be matched to members.
 */
#include "economy/Skin.h"

#include "platform/data/Registry.h"
#include "platform/ui/Sprite.h"

using game::Skin;

// Each string is independent of its member's C++ name; renaming one leaves the other unchanged.
ARCHERY_RECORD(Skin) {
    record.Field("Id", &Skin::Id)
        .Field("isDefaultBuy", &Skin::isDefaultBuy)
        .Field("isBuy", &Skin::isBuy)
        .Field("isEquip", &Skin::isEquip)
        .Field("NameSkin", &Skin::NameSkin)
        .Field("Description", &Skin::Description)
        .Field("Icon", &Skin::Icon)
        .Field("Price", &Skin::Price)
        .Field("LevelUnlock", &Skin::LevelUnlock)
        .Field("prefabSkin", &Skin::prefabSkin)
        .Field("parametrSkin", &Skin::parametrSkin);
}
