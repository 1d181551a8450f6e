/*
 * Runs one shop tile on top of a catalogue entry that it points to but does not own. SetParametrs
 * binds the entry and fills the texts and pictures; OnStart then calls GetInfo, which returns at
 * once for a tile with no entry, so binding has to come first. Buy asks ForSale, records the
 * purchase and passes on to Equip, which marks this entry and has Drop call Deselect on the other
 * tiles. Purchases and equip changes go both to the saved tables and to the entry's flags: the
 * buttons follow the flags, while ForSale reads the saved key for a bow.
 */
#include "economy/ItemShop.h"

#include "economy/DB.h"
#include "economy/Data_LoaderController.h"
#include "economy/LocalizationManager.h"
#include "economy/ShopController.h"
#include "economy/ShopManager.h"
#include "economy/SkinSO.h"
#include "economy/WeaponSO.h"
#include "flow/SoundController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/Registry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

ARCHERY_KIND(ItemShop) {
    kind.Field("Id", &ItemShop::Id)
        .Field("NameTxt", &ItemShop::NameTxt)
        .Field("DescriptionTxt", &ItemShop::DescriptionTxt)
        .Field("Icon", &ItemShop::Icon)
        .Field("IconFull", &ItemShop::IconFull)
        .Field("PriceTxt", &ItemShop::PriceTxt)
        .Field("BtnBuy", &ItemShop::BtnBuy)
        .Field("BtnEquip", &ItemShop::BtnEquip)
        .Field("Equiped", &ItemShop::Equiped)
        .Field("BuyLabel", &ItemShop::BuyLabel)
        .Field("colorCanBuy", &ItemShop::colorCanBuy)
        .Field("colorCannotBuy", &ItemShop::colorCannotBuy)
        .Op("GetInfo", &ItemShop::GetInfo)
        .Op("Buy", &ItemShop::Buy)
        .Op("Equip", &ItemShop::Equip)
        .Op("Drop", &ItemShop::Drop)
        .Op("Deselect", &ItemShop::Deselect);
}

namespace {

using Store = Data_LoaderController;

// Without a manager (a scene set-up fault) a text reads as a missing key does.
std::string Localized(const char* key) {
    return LocalizationManager::instance ? LocalizationManager::instance->GetLocalizedValue(key) : ":)";
}

// A catalogue text in the player's language: the language file's "<Id>_NameTxt" / "<Id>_DescriptionTxt",
// else the catalogue's own.
std::string CatalogueText(const std::string& id, const char* what, const std::string& own) {
    return LocalizationManager::instance ? LocalizationManager::instance->GetLocalizedValueOr(id + "_" + what, own) : own;
}

void PlayTap() {
    if (SoundController::Instance) SoundController::Instance->PlayTap();
}

void Show(const platform::Ref<platform::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// The world boss a skin's unlock level waits for; false for any other level.
bool GateOpen(int32_t levelUnlock) {
    // Only the presence of a key counts, not its value. A level such as 0 or 30 matches neither
    // pair and gives false.
    return (levelUnlock == 20 && Store::HasKey("Goblin_BossComplete")) ||
           (levelUnlock == 40 && Store::HasKey("Skelet_BossComplete"));
}

// Walks the list up to the tile's entry: every entry before it must be owned.
template <class Entry>
bool EarlierOwned(const std::vector<Entry>& entries, const std::string& id, bool& reached) {
    // For a list A (owned by default), B (bought), C, D: C is reached and gives true, while D
    // stops at the unowned C and gives false. An id missing from a fully owned list gives true
    // with `reached` false, so callers must test both.
    reached = false;
    for (const Entry& e : entries) {
        if (e.Id == id) {
            reached = true;
            return true;
        }
        if (!e.isBuy && !e.isDefaultBuy) return false;
    }
    return true;
}

}  // namespace

void ItemShop::SetParametrs(Weapons& entry) {
    // The entry's address is kept, not a copy, so the list that holds it must not move its
    // elements while the tile lives.
    weapons = &entry;
    Id = entry.Id;
    if (NameTxt) NameTxt->text = CatalogueText(entry.Id, "NameTxt", entry.NameWeapon);
    // The bonus itself, so the tile says how much more the bow hurts; a
    // no-break space keeps the word and its figure on one line.
    if (DescriptionTxt)
        DescriptionTxt->text = CatalogueText(entry.Id, "DescriptionTxt", entry.Description) + " " + Localized("DamageTxt") + "\xc2\xa0+" +
                               platform::math::FormatGeneral(entry.parametrWeapon.damage);
    if (Icon) Icon->sprite = entry.Icon;
    if (PriceTxt) PriceTxt->text = std::to_string(entry.Price);
    price = entry.Price;
}

void ItemShop::SetParametrs(Skin& entry) {
    skin = &entry;
    Id = entry.Id;
    if (NameTxt) NameTxt->text = CatalogueText(entry.Id, "NameTxt", entry.NameSkin);
    if (DescriptionTxt) DescriptionTxt->text = CatalogueText(entry.Id, "DescriptionTxt", entry.Description);
    if (Icon) Icon->sprite = entry.Icon;
    if (IconFull) IconFull->sprite = entry.Icon;
    if (PriceTxt) PriceTxt->text = std::to_string(entry.Price);
    // The note is appended, so this has to follow the assignment of the description above, which
    // also drops an earlier note when the tile is bound again.
    if (!entry.isBuy && (entry.LevelUnlock == 20 || entry.LevelUnlock == 40) && !GateOpen(entry.LevelUnlock) &&
        DescriptionTxt)
        DescriptionTxt->text += "\nAvailable after level " + std::to_string(entry.LevelUnlock);
    price = entry.Price;
}

void ItemShop::OnStart() { GetInfo(); }

void ItemShop::GetInfo() {
    if (!weapons && !skin) return;
    const bool owned = isBuy();
    const bool equipped = isEquip();
    // At most one of the three shows: not owned gives the buy button, owned but not equipped the
    // equip button, owned and equipped the marker.
    Show(BtnBuy, !owned);
    Show(BtnEquip, owned && !equipped);
    Show(Equiped, owned && equipped);
    if (skin && owned) {
        if (Icon) Icon->gameObject().SetActive(!equipped);
        if (IconFull) IconFull->gameObject().SetActive(equipped);
    }
    if (!owned) ShowSale();
}

// An owned item is skipped because its buy button is hidden; otherwise the sale is worked out
// again only on frames where the balance differs from the one last shown.
void ItemShop::OnUpdate() {
    // A reward paid while the shop is open changes what can be bought.
    if (!isBuy() && ShopManager::Instance && ShopManager::Instance->GetCoin() != shownBalance_) ShowSale();
}

void ItemShop::ShowSale() {
    shownBalance_ = ShopManager::Instance ? ShopManager::Instance->GetCoin() : 0;
    // The player first learns whether the item is next in line at all, then what it costs.
    Sale sale = ForSale(/*checkBalance=*/false);
    // A balance equal to the price is enough: with a price of 300, 299 coins give TooFewCoins and
    // 300 stay OnSale. A Locked or EarlierNotOwned result keeps its own reason even when the coins
    // are short too.
    if (sale == Sale::OnSale && shownBalance_ < price) sale = Sale::TooFewCoins;
    if (BuyLabel) {
        switch (sale) {
        case Sale::OnSale: BuyLabel->text = Localized(skin ? "UnlockTxt" : "BuyTxt"); break;
        case Sale::TooFewCoins: BuyLabel->text = Localized("NoCoinsTxt"); break;
        case Sale::EarlierNotOwned:
        case Sale::Locked:
        case Sale::Owned: BuyLabel->text = Localized("LockedTxt"); break;
        }
    }
    if (BtnBuy)
        if (auto* image = BtnBuy->GetComponent<platform::Image>())
            image->color = sale == Sale::OnSale ? colorCanBuy : colorCannotBuy;
}

void ItemShop::Buy() {
    PlayTap();
    // OnSale also proves that ShopManager::Instance is set, which is why the payment below uses it
    // unchecked.
    const Sale sale = ForSale(/*checkBalance=*/true);
    if (skin && sale == Sale::EarlierNotOwned) platform::Debug::Log("Dont Preivous Buy");
    if (sale != Sale::OnSale) return;
    // Skins are unlocked, not paid for: the balance is only compared with the price.
    if (weapons) ShopManager::Instance->Minus(price);
    Store::SetBool("Buy_" + Id, true);
    // The flags must be set before Equip, whose GetInfo reads them to swap the buy button for the
    // equipped marker.
    if (weapons) weapons->isBuy = true;
    if (skin) skin->isBuy = true;
    Equip();
}

void ItemShop::Equip() {
    PlayTap();
    Store::SetBool("Equip_" + EntryId(), true);
    SetEquip(true);
    Drop();
    GetInfo();
}

void ItemShop::Drop() {
    if (!ShopController::Instance) return;
    for (const auto& tile : ShopController::Instance->itemShops) {
        // Skipping the tile's own object keeps the mark that Equip has just set.
        if (!tile || tile.Get() == &gameObject()) continue;
        if (auto* other = tile->GetComponent<ItemShop>()) other->Deselect();
    }
}

void ItemShop::Deselect() {
    // The key is written as 0, not removed, so the presence of an "Equip_" key does not mean the
    // item is equipped.
    Store::SetBool("Equip_" + EntryId(), false);
    SetEquip(false);
    GetInfo();
}

ItemShop::Sale ItemShop::ForSale(bool checkBalance) const {
    if (!ShopManager::Instance || (checkBalance && ShopManager::Instance->GetCoin() < price)) return Sale::TooFewCoins;
    bool reached = false;
    if (skin) {
        if (!DB::Instance || !DB::Instance->Skin) return Sale::Locked;
        if (!EarlierOwned(DB::Instance->Skin->Skins, skin->Id, reached)) return Sale::EarlierNotOwned;
        return reached && GateOpen(skin->LevelUnlock) ? Sale::OnSale : Sale::Locked;
    }
    if (!weapons || !DB::Instance || !DB::Instance->Bows) return Sale::Locked;
    if (!EarlierOwned(DB::Instance->Bows->Bows, weapons->Id, reached)) return Sale::EarlierNotOwned;
    if (!reached) return Sale::Locked;
    // The key's presence alone makes the bow Owned, whatever its value.
    return Store::HasKey("Buy_" + Id) ? Sale::Owned : Sale::OnSale;
}

const std::string& ItemShop::EntryId() const { return weapons ? weapons->Id : skin ? skin->Id : Id; }

bool ItemShop::isBuy() const { return weapons ? weapons->isBuy : skin && skin->isBuy; }

bool ItemShop::isEquip() const { return weapons ? weapons->isEquip : skin && skin->isEquip; }

void ItemShop::SetEquip(bool equipped) {
    if (weapons) weapons->isEquip = equipped;
    if (skin) skin->isEquip = equipped;
}

}  // namespace game
