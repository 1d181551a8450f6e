/*
 * Keeps one child model in step with the equipped skin: OnUpdate compares the catalogue's equipped
 * Id with shownSkin_ and calls Show only when they differ.
 */
#include "flow/MenuModel.h"

#include "economy/DB.h"
#include "economy/SkinSO.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"

namespace game {

ARCHERY_RECORD(MenuModelEntry) { record.Field("skinId", &MenuModelEntry::skinId).Field("model", &MenuModelEntry::model); }

ARCHERY_KIND(MenuModel) { kind.Field("models", &MenuModel::models); }

namespace {
std::string EquippedSkin() {
    if (!DB::Instance || !DB::Instance->Skin) return "";
    // The first equipped skin in catalogue order wins; with none, the Id is empty.
    for (const Skin& skin : DB::Instance->Skin->Skins)
        if (skin.isEquip) return skin.Id;
    return "";
}
}  // namespace

void MenuModel::OnStart() { Show(); }

// Polled: equipping goes through the shop's tiles, which know nothing of the menu's decoration.
void MenuModel::OnUpdate() {
    if (EquippedSkin() != shownSkin_) Show();
}

void MenuModel::Show() {
    // Recorded before the early return, so an empty model list does not bring OnUpdate back here
    // every frame.
    shownSkin_ = EquippedSkin();
    if (models.empty()) return;
    const MenuModelEntry* entry = &models.front();
    // No break: of entries with the same skinId the last is used.
    for (const MenuModelEntry& e : models)
        if (e.skinId == shownSkin_) entry = &e;
    if (shown_) platform::Destroy(shown_.Get());
    shown_ = platform::Instantiate(entry->model, &transform());
}

}  // namespace game
