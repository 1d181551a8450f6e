/*
 * Fills the shop with tiles and switches its tabs. A tab press asks for the tap sound, clears the
 * old tiles unless its bar is already open, then sets tab colours or side bars; the bow and skin
 * tabs also list a catalogue held by DB. itemShops is the shared state: List appends to it and
 * DestroyShopItem empties it, so clearing must come before listing. Main tabs and weapon sub-tabs
 * are tinted separately.
 */
#include "economy/ShopController.h"

#include "economy/DB.h"
#include "economy/ItemShop.h"
#include "economy/SkinSO.h"
#include "economy/WeaponSO.h"
#include "flow/SoundController.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"

namespace game {

// The strings are registered apart from the C++ names, so renaming a member does not change its
// string. itemShops is not registered: it holds only tiles made at run time.
ARCHERY_KIND(ShopController) {
    kind.Field("prefabItemShop", &ShopController::prefabItemShop)
        .Field("parentItemShop", &ShopController::parentItemShop)
        .Field("colorTabActive", &ShopController::colorTabActive)
        .Field("colorTabDontActive", &ShopController::colorTabDontActive)
        .Field("colorTabLeftActive", &ShopController::colorTabLeftActive)
        .Field("colorTabLeftDontActive", &ShopController::colorTabLeftDontActive)
        .Field("TabWeapon", &ShopController::TabWeapon)
        .Field("TabArmor", &ShopController::TabArmor)
        .Field("TabAmmunation", &ShopController::TabAmmunation)
        .Field("TabSkin", &ShopController::TabSkin)
        .Field("TabMoney", &ShopController::TabMoney)
        .Field("TabWeaponLeft", &ShopController::TabWeaponLeft)
        .Field("TabArmorLeft", &ShopController::TabArmorLeft)
        .Field("TabAmmunationLeft", &ShopController::TabAmmunationLeft)
        .Field("TabBow", &ShopController::TabBow)
        .Field("TabAxe", &ShopController::TabAxe)
        .Field("TabSpear", &ShopController::TabSpear)
        .Field("emptyNote", &ShopController::emptyNote)
        .Op("OpenTabBows", &ShopController::OpenTabBows)
        .Op("OpenTabWeapon", &ShopController::OpenTabWeapon)
        .Op("OpenTabArmor", &ShopController::OpenTabArmor)
        .Op("OpenTabAmmunation", &ShopController::OpenTabAmmunation)
        .Op("OpenTabSkin", &ShopController::OpenTabSkin)
        .Op("OpenTabMoney", &ShopController::OpenTabMoney)
        .Op("OpenTabAxe", &ShopController::OpenTabAxe)
        .Op("OpenTabSpear", &ShopController::OpenTabSpear)
        .Op("DestroyShopItem", &ShopController::DestroyShopItem);
}

namespace {
// The constant exists only so that the hook is registered during static initialisation.
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { ShopController::Instance = nullptr; });

// A tab that is unset or has no Image is skipped, so a partly wired screen still works.
void Tint(const platform::Ref<platform::GameObject>& tab, const platform::Color& color) {
    if (!tab) return;
    if (auto* image = tab->GetComponent<platform::Image>()) image->color = color;
}

bool Shown(const platform::Ref<platform::GameObject>& object) { return object && object->activeSelf(); }
}  // namespace

void ShopController::OnCreate() { Instance = this; }

// Tints only the weapon sub-tabs; main tab colours and side bars keep their scene state until a
// main tab is pressed.
void ShopController::OnStart() { OpenTabBows(); }

void ShopController::OpenTabBows() {
    PlayTap();
    DestroyShopItem();
    HighlightLeft(TabBow);
    if (DB::Instance && DB::Instance->Bows) List(DB::Instance->Bows->Bows);
}

void ShopController::OpenTabWeapon() {
    PlayTap();
    DestroyShopItem();
    // Runs before the bar check, so pressing the tab with its bar open returns from axes or spears
    // to the bow list.
    OpenTabBows();
    if (Shown(TabWeaponLeft)) return;
    ShowBar(TabWeaponLeft);
    Highlight(TabWeapon);
}

void ShopController::OpenTabArmor() { OpenBarTab(TabArmorLeft, TabArmor); }

void ShopController::OpenTabAmmunation() { OpenBarTab(TabAmmunationLeft, TabAmmunation); }

void ShopController::OpenTabSkin() {
    PlayTap();
    DestroyShopItem();
    // No side bar belongs to this tab, so a bar left by another tab is hidden.
    ShowBar(nullptr);
    Highlight(TabSkin);
    if (DB::Instance && DB::Instance->Skin) List(DB::Instance->Skin->Skins);
}

void ShopController::OpenTabMoney() {
    PlayTap();
    DestroyShopItem();
    ShowBar(nullptr);
    Highlight(TabMoney);
}

void ShopController::OpenTabAxe() {
    PlayTap();
    DestroyShopItem();
    HighlightLeft(TabAxe);
}

void ShopController::OpenTabSpear() {
    PlayTap();
    DestroyShopItem();
    HighlightLeft(TabSpear);
}

void ShopController::DestroyShopItem() {
    for (const auto& tile : itemShops)
        if (tile) platform::Destroy(tile.Get());
    itemShops.clear();
    // The note goes up at once; a tab that lists nothing keeps it, and List hides it again when a
    // tile is made.
    if (emptyNote) emptyNote->SetActive(true);
}

void ShopController::OpenBarTab(const platform::Ref<platform::GameObject>& bar,
                                const platform::Ref<platform::GameObject>& tab) {
    PlayTap();
    // Pressed again while its bar is shown: only the tap, the list stays.
    if (Shown(bar)) return;
    DestroyShopItem();
    ShowBar(bar);
    Highlight(tab);
}

void ShopController::PlayTap() {
    if (SoundController::Instance) SoundController::Instance->PlayTap();
}

void ShopController::Highlight(const platform::Ref<platform::GameObject>& main) {
    // Walks pointers to the members, so no Ref is copied; the one equal to `main` gets the active
    // colour.
    for (const auto* tab : {&TabWeapon, &TabArmor, &TabAmmunation, &TabSkin, &TabMoney})
        Tint(*tab, *tab == main ? colorTabActive : colorTabDontActive);
}

void ShopController::HighlightLeft(const platform::Ref<platform::GameObject>& sub) {
    for (const auto* tab : {&TabBow, &TabAxe, &TabSpear})
        Tint(*tab, *tab == sub ? colorTabLeftActive : colorTabLeftDontActive);
}

void ShopController::ShowBar(const platform::Ref<platform::GameObject>& bar) {
    // Unset bars are skipped before the comparison, so a null `bar` matches none and hides all
    // three.
    for (const auto* b : {&TabWeaponLeft, &TabArmorLeft, &TabAmmunationLeft})
        if (*b) (*b)->SetActive(*b == bar);
}

template <class Entry>
void ShopController::List(std::vector<Entry>& entries) {
    for (Entry& entry : entries) {
        platform::GameObject* tile =
            platform::Instantiate(prefabItemShop, parentItemShop ? &parentItemShop->transform : nullptr);
        // A tile that could not be made is left out: with three entries and one failure, itemShops
        // holds two and the note is hidden.
        if (!tile) continue;
        if (auto* item = tile->GetComponent<ItemShop>()) item->SetParametrs(entry);
        itemShops.push_back(tile);
    }
    // Tests the tiles, not the entries, so the note stays up when no tile could be made.
    if (emptyNote) emptyNote->SetActive(itemShops.empty());
}

}  // namespace game
