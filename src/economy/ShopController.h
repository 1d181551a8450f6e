#pragma once
// The shop screen inside the menu's shop panel: five main tabs, the weapon
// side bar with its bow, axe and spear sub-tabs, and one tile (ItemShop) per
// catalogue entry of the list shown. Only the bow list and the skin list hold
// anything; the other tabs switch the highlighting and list nothing.
//
// A tab is tinted through the colour of the image on its object. The tiles
// exist only while a list is shown: every tab that lists or clears destroys
// the old tiles first.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/data/Template.h"

#include <vector>

namespace game {

class ShopController : public platform::Component {
public:
    static inline platform::Ref<ShopController> Instance;

    platform::Template prefabItemShop;                 // the tile, carrying an ItemShop
    platform::Ref<platform::GameObject> parentItemShop;  // the container the tiles are laid out in
    platform::Color colorTabActive;                    // the selected main tab
    platform::Color colorTabDontActive;                // the other main tabs
    platform::Color colorTabLeftActive;                // the selected weapon sub-tab
    platform::Color colorTabLeftDontActive;            // the other weapon sub-tabs
    std::vector<platform::Ref<platform::GameObject>> itemShops;  // the tiles shown, in creation order
    platform::Ref<platform::GameObject> TabWeapon;
    platform::Ref<platform::GameObject> TabArmor;
    platform::Ref<platform::GameObject> TabAmmunation;
    platform::Ref<platform::GameObject> TabSkin;
    platform::Ref<platform::GameObject> TabMoney;
    platform::Ref<platform::GameObject> TabWeaponLeft;      // side bar of the weapon tab (the three sub-tabs)
    platform::Ref<platform::GameObject> TabArmorLeft;       // side bar of the armour tab
    platform::Ref<platform::GameObject> TabAmmunationLeft;  // side bar of the ammunition tab
    platform::Ref<platform::GameObject> TabBow;
    platform::Ref<platform::GameObject> TabAxe;
    platform::Ref<platform::GameObject> TabSpear;
    // Shown while no tile is listed, so an empty tab does not look broken.
    platform::Ref<platform::GameObject> emptyNote;

    void OnCreate() override;
    // The screen opens on the bow list.
    void OnStart() override;
    // Tap; lists the bows and tints the bow sub-tab as selected.
    void OpenTabBows();
    void OpenTabWeapon();
    void OpenTabArmor();
    void OpenTabAmmunation();
    void OpenTabSkin();
    void OpenTabMoney();
    void OpenTabAxe();
    void OpenTabSpear();
    // Destroys every tile and empties the list.
    void DestroyShopItem();

private:
    void PlayTap();
    // A main tab with a side bar and no list (armour, ammunition).
    void OpenBarTab(const platform::Ref<platform::GameObject>& bar, const platform::Ref<platform::GameObject>& tab);
    // Selected tints `active`, the rest `inactive`.
    void Highlight(const platform::Ref<platform::GameObject>& main);
    void HighlightLeft(const platform::Ref<platform::GameObject>& sub);
    // Shows `bar` (none: no bar) and hides the other side bars.
    void ShowBar(const platform::Ref<platform::GameObject>& bar);
    // One tile per entry, in list order.
    template <class Entry>
    void List(std::vector<Entry>& entries);
};

}  // namespace game
