/*
 * Registers the fields of a bow record by name, so that catalogue data can be matched to members.
 */
#include "economy/Weapons.h"

#include "platform/data/Registry.h"
#include "platform/ui/Sprite.h"

using game::Weapons;

// Each string is independent of its member's C++ name; renaming one leaves the other unchanged.
ARCHERY_RECORD(Weapons) {
    record.Field("Id", &Weapons::Id)
        .Field("isDefaultBuy", &Weapons::isDefaultBuy)
        .Field("isBuy", &Weapons::isBuy)
        .Field("isEquip", &Weapons::isEquip)
        .Field("NameWeapon", &Weapons::NameWeapon)
        .Field("Description", &Weapons::Description)
        .Field("Icon", &Weapons::Icon)
        .Field("Price", &Weapons::Price)
        .Field("prefabWeapon", &Weapons::prefabWeapon)
        .Field("parametrWeapon", &Weapons::parametrWeapon);
}
