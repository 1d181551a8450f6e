#include "economy/DB.h"

#include "economy/Data_LoaderController.h"
#include "economy/SkinSO.h"
#include "economy/WeaponSO.h"
#include "platform/core/Log.h"
#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"

#include <set>

namespace platform::data {
// The catalogue's runtime flags change while it is shared by every scene, so
// DB holds the loaded (cached, one per run) lists without const.
template <class T>
struct SharedCatalogueCodec {
    static void Read(const Node& n, std::shared_ptr<T>& v, ReadContext& ctx) {
        std::shared_ptr<const T> loaded;
        Codec<std::shared_ptr<const T>>::Read(n, loaded, ctx);
        v = std::const_pointer_cast<T>(loaded);
    }
    static void Write(const std::shared_ptr<T>& v, Writer& w) { Codec<std::shared_ptr<const T>>::Write(v, w); }
};
template <>
struct Codec<std::shared_ptr<game::WeaponSO>> : SharedCatalogueCodec<game::WeaponSO> {};
template <>
struct Codec<std::shared_ptr<game::SkinSO>> : SharedCatalogueCodec<game::SkinSO> {};
}  // namespace platform::data

using game::DB;

ARCHERY_KIND(DB) {
    kind.Field("Bows", &DB::Bows).Field("Axe", &DB::Axe).Field("Skin", &DB::Skin).Op("InitBow", &DB::InitBow).Op(
        "InitSkin", &DB::InitSkin);
}

namespace game {

namespace {

[[maybe_unused]] const bool registered = platform::Engine::AddResetHook([] { DB::Instance = nullptr; });

using Store = Data_LoaderController;

template <class Item>
void Synchronise(std::vector<Item>& items) {
    for (Item& e : items) {
        const std::string buy = "Buy_" + e.Id;
        const std::string equip = "Equip_" + e.Id;
        // 1. Default items are owned, and equipped unless the player took them off.
        if (e.isDefaultBuy) {
            Store::SetBool(buy, true);
            if (!Store::HasKey(equip)) Store::SetBool(equip, true);
        }
        // 2.-3. The store is the truth for both flags; equipped needs owned.
        if (Store::GetBool(buy)) {
            e.isBuy = true;
            e.isEquip = Store::GetBool(equip);
        } else {
            e.isBuy = false;
            e.isEquip = false;
        }
    }
}

}  // namespace

void DB::OnCreate() {
    Instance = this;
    // Bows and skins share the store's key space: one id in both lists would
    // make buying one own the other.
    if (!Bows || !Skin) return;
    std::set<std::string> bowIds;
    for (const Weapons& w : Bows->Bows) bowIds.insert(w.Id);
    for (const game::Skin& s : Skin->Skins)
        if (bowIds.count(s.Id))
            platform::Debug::LogError("DB: the id \"" + s.Id + "\" names both a bow and a skin; their store keys collide");
}

void DB::OnStart() {
    InitBow();
    InitSkin();
}

void DB::InitBow() {
    if (!Bows) return platform::Debug::LogError("DB on '" + gameObject().Path() + "': no bow catalogue set");
    Synchronise(Bows->Bows);
}

void DB::InitSkin() {
    if (!Skin) return platform::Debug::LogError("DB on '" + gameObject().Path() + "': no skin catalogue set");
    Synchronise(Skin->Skins);
}

}  // namespace game
