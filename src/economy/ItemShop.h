#pragma once
// One tile of the shop: a bow or a skin of the catalogue with its picture,
// name, description, price and the buy button, equip button and equipped
// marker that match its flags. The tile works on the catalogue entry itself,
// so what it changes is what the level scenes build the player from.
//
// Only the first item of a list not yet owned is on sale. A bow costs its
// price; a skin is unlocked by its world's boss ("Goblin_BossComplete" for
// LevelUnlock 20, "Skelet_BossComplete" for 40) while the balance reaches its
// price, and costs nothing.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <string>

namespace platform {
class Image;
class Text;
}  // namespace platform

namespace game {

struct Weapons;
struct Skin;

class ItemShop : public platform::Component {
public:
    std::string Id;  // the tile's item
    platform::Ref<platform::Text> NameTxt;
    platform::Ref<platform::Text> DescriptionTxt;
    platform::Ref<platform::Image> Icon;
    platform::Ref<platform::Image> IconFull;  // shown instead of Icon for an equipped skin
    platform::Ref<platform::Text> PriceTxt;
    platform::Ref<platform::GameObject> BtnBuy;  // its handler is Buy
    platform::Ref<platform::GameObject> BtnEquip;  // its handler is Equip
    platform::Ref<platform::GameObject> Equiped;   // the equipped marker

    // How the buy button looks: its label says "BuyTxt" (a skin: "UnlockTxt")
    // or why the item cannot be had yet ("NoCoinsTxt", "LockedTxt"), its image
    // takes the matching colour.
    platform::Ref<platform::Text> BuyLabel;
    platform::Color colorCanBuy;
    platform::Color colorCannotBuy;

private:
    int32_t price = 0;
    // The catalogue entry (exactly one is set); the catalogue lives for the whole run.
    Weapons* weapons = nullptr;
    Skin* skin = nullptr;

public:
    void SetParametrs(Weapons& entry);
    void SetParametrs(Skin& entry);
    // Shows the buttons and marker that match the entry's flags.
    void OnStart() override;
    void GetInfo();
    // Keeps the buy button's look in step with the balance.
    void OnUpdate() override;
    // Tap; buys the item when it is on sale, which equips it.
    void Buy();
    // Tap; equips the item and unequips every other tile's.
    void Equip();
    // Deselects every other tile of the shop screen.
    void Drop();
    // Marks the item not equipped.
    void Deselect();

private:
    // Why Buy would do nothing, checked in Buy's own order (the balance first).
    enum class Sale { OnSale, TooFewCoins, EarlierNotOwned, Locked, Owned };
    Sale ForSale(bool checkBalance) const;
    // The buy button's label and colour for the sale as it stands.
    void ShowSale();
    int shownBalance_ = 0;
    const std::string& EntryId() const;
    // The entry's owned and equipped flags.
    bool isBuy() const;
    bool isEquip() const;
    void SetEquip(bool equipped);
};

}  // namespace game
