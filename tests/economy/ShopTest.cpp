// The shop in the game's own menu: the bow and skin lists as tiles, buying in
// list order, the world gates of the skins, equipping and what it writes, the
// tabs, and the wallet; then the bow bought in the shop in the player's hands
// in the arena, its bonus in the arrows' damage.
#include "combat/Arrow.h"
#include "combat/Player.h"
#include "combat/Projectile.h"
#include "combat/Weapon.h"
#include "economy/DB.h"
#include "economy/Data_LoaderController.h"
#include "economy/ItemShop.h"
#include "economy/ShopController.h"
#include "economy/ShopManager.h"
#include "economy/SkinSO.h"
#include "economy/WeaponSO.h"
#include "enemies/SelectedEnemy.h"
#include "flow/MenuModel.h"
#include "flow/UiTap.h"
#include "platform/audio/Audio.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

using namespace platform;
using game::ShopController;
using game::ShopManager;
using Store = game::Data_LoaderController;
using testing_support::TestWorld;

namespace {

class Shop : public ::testing::Test {
protected:
    // Start-up, the menu, a tap on its shop button.
    void SetUp() override {
        w.LoadScene("Init");
        w.Frames(1);
        w.LoadScene("Menu");
        w.Frames(2);
        ui_test::Tap(w, "Canvas/Shop");
        w.Frames(1);  // the shop lists its bows as it starts, the tiles start a frame later
        ASSERT_TRUE(ShopController::Instance);
    }

    ShopController& shop() { return *ShopController::Instance; }
    std::vector<GameObject*> Tiles() {
        std::vector<GameObject*> out;
        for (const auto& t : shop().itemShops) out.push_back(t.Get());
        return out;
    }
    GameObject* Tile(size_t i) {
        const auto tiles = Tiles();
        return i < tiles.size() ? tiles[i] : nullptr;
    }
    std::string TileText(size_t i, const std::string& child) {
        return Tile(i)->transform.Find(child)->gameObject().GetComponent<Text>()->text;
    }
    bool TileShows(size_t i, const std::string& child) { return Tile(i)->transform.Find(child)->gameObject().activeSelf(); }
    // "Buy", "Equip" or "Equiped": which of the three a tile shows.
    std::string TileState(size_t i) {
        std::string out;
        for (const char* part : {"Buy", "Equip", "Equiped"})
            if (TileShows(i, part)) out += (out.empty() ? "" : "+") + std::string(part);
        return out;
    }
    void TapTile(size_t i, const std::string& button) {
        ui_test::Tap(w, &Tile(i)->transform.Find(button)->gameObject(), button);
    }
    std::string Label() { return w.Find("Canvas/Coins")->GetComponent<Text>()->text; }
    static Color Tint(GameObject* tab) { return tab->GetComponent<Image>()->color; }
    static int Taps() { return static_cast<int>(Audio::Recording()->Plays("tap").size()); }
    static int Wallet() { return ShopManager::Instance->GetCoin(); }
    static const game::Weapons& Bow(size_t i) { return game::DB::Instance->Bows->Bows.at(i); }
    // "key=value" for each key, "key absent" for those not stored.
    static std::string Keys(std::initializer_list<std::string> keys) {
        std::string out;
        for (const std::string& k : keys)
            out += (out.empty() ? "" : " ") + k + (Store::HasKey(k) ? "=" + std::to_string(Store::GetInt(k)) : " absent");
        return out;
    }

    TestWorld w;
};

TEST_F(Shop, OpensOnTheBowsOneTileEachWithItsFiguresAndOnlyTheDefaultOwned) {
    ASSERT_EQ(Tiles().size(), 4u);
    EXPECT_EQ(TileText(0, "Name"), "Hunter's bow");
    EXPECT_EQ(TileText(1, "Name"), "Recurve bow");
    EXPECT_EQ(TileText(1, "Description"), "Curved limbs store more of the draw. Damage\xc2\xa0+" +
                                              platform::math::FormatGeneral(Bow(1).parametrWeapon.damage));
    EXPECT_EQ(TileText(1, "Price/Amount"), std::to_string(Bow(1).Price));
    EXPECT_NE(Tile(1)->GetComponent<game::ItemShop>()->Icon->sprite, nullptr);
    EXPECT_EQ(TileState(0), "Equiped");
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(TileState(i), "Buy") << i;
    // The next bow in line lacks only coins; the ones after it wait for it.
    EXPECT_EQ(TileText(1, "Buy/Label"), "NOT ENOUGH COINS");
    EXPECT_EQ(TileText(2, "Buy/Label"), "LOCKED");
    EXPECT_EQ(TileText(3, "Buy/Label"), "LOCKED");
    EXPECT_TRUE(shop().TabWeaponLeft->activeSelf());
    EXPECT_EQ(Tint(shop().TabBow), shop().colorTabLeftActive);
    EXPECT_FALSE(shop().emptyNote->activeSelf());
}

TEST_F(Shop, BowsAreBoughtInListOrderOnlyAndAnExactBalanceIsEnough) {
    const int recurve = Bow(1).Price, composite = Bow(2).Price;
    ASSERT_LT(recurve + composite, Bow(3).Price) << "the dragon bow stays out of reach";
    ShopManager::Instance->AddCoin(recurve + composite);
    w.Frames(1);
    EXPECT_EQ(Label(), std::to_string(recurve + composite));

    // The composite bow waits for the recurve: nothing is bought, nothing said.
    int taps = Taps();
    TapTile(2, "Buy");
    EXPECT_EQ(Taps(), taps + 1);
    EXPECT_EQ(Wallet(), recurve + composite);
    EXPECT_FALSE(Store::HasKey("Buy_Bow_Composite"));
    EXPECT_FALSE(w.Logged("Dont Preivous Buy"));
    EXPECT_EQ(TileText(2, "Buy/Label"), "LOCKED");
    EXPECT_EQ(TileText(1, "Buy/Label"), "BUY");

    // Bought, it is equipped: every other bow gets "Equip_" false, owned or not; the skins keep theirs.
    taps = Taps();
    TapTile(1, "Buy");
    EXPECT_EQ(Taps(), taps + 2) << "the buy and the equip";
    EXPECT_EQ(Wallet(), composite);
    EXPECT_EQ(Keys({"Coin", "Buy_Bow_Recurve", "Equip_Bow_Recurve", "Equip_Bow_Wood", "Equip_Bow_Composite",
                    "Equip_Bow_Dragon", "Equip_Skin_Archer", "Equip_Skin_Ranger"}),
              "Coin=" + std::to_string(composite) + " Buy_Bow_Recurve=1 Equip_Bow_Recurve=1 Equip_Bow_Wood=0 Equip_Bow_Composite=0 "
              "Equip_Bow_Dragon=0 Equip_Skin_Archer=1 Equip_Skin_Ranger absent");
    EXPECT_EQ(TileState(0), "Equip");
    EXPECT_EQ(TileState(1), "Equiped");
    EXPECT_EQ(TileText(2, "Buy/Label"), "BUY") << "next on sale";
    EXPECT_EQ(Tile(2)->transform.Find("Buy")->gameObject().GetComponent<Image>()->color,
              Tile(2)->GetComponent<game::ItemShop>()->colorCanBuy);

    // Exactly the price left: bought, down to 0.
    TapTile(2, "Buy");
    EXPECT_EQ(Wallet(), 0);
    EXPECT_EQ(Keys({"Coin", "Buy_Bow_Composite"}), "Coin=0 Buy_Bow_Composite=1");
    EXPECT_EQ(Label(), "0");
    EXPECT_EQ(TileText(3, "Buy/Label"), "NOT ENOUGH COINS");

    // Equipping an owned bow again: the catalogue flags and keys follow.
    TapTile(0, "Equip");
    EXPECT_EQ(Keys({"Equip_Bow_Wood", "Equip_Bow_Recurve", "Equip_Bow_Composite"}),
              "Equip_Bow_Wood=1 Equip_Bow_Recurve=0 Equip_Bow_Composite=0");
    const auto& bows = game::DB::Instance->Bows->Bows;
    EXPECT_TRUE(bows[0].isEquip);
    EXPECT_FALSE(bows[1].isEquip || bows[2].isEquip || bows[3].isEquip);
    EXPECT_EQ(TileState(0), "Equiped");
    EXPECT_EQ(TileState(2), "Equip");
}

TEST_F(Shop, SkinsWaitForTheirWorldsBossAndCostNothing) {
    const auto& skins = game::DB::Instance->Skin->Skins;
    const int coins = std::max(skins.at(1).Price, skins.at(2).Price);  // enough for either
    ShopManager::Instance->AddCoin(coins);
    ui_test::Tap(w, "Canvas/ShopPanel/TabSkin");
    ASSERT_EQ(Tiles().size(), 3u);
    EXPECT_FALSE(shop().TabWeaponLeft->activeSelf());
    EXPECT_EQ(TileText(1, "Description"), "A forest ranger who has seen goblins up close.\nAvailable after level 20");
    EXPECT_EQ(TileText(2, "Description"), "Plate armour that has outlasted skeletons.\nAvailable after level 40");
    EXPECT_EQ(TileText(1, "Buy/Label"), "LOCKED");

    // Without the goblin boss the ranger stays locked; the knight waits for the ranger.
    TapTile(1, "Buy");
    EXPECT_FALSE(Store::HasKey("Buy_Skin_Ranger"));
    TapTile(2, "Buy");
    EXPECT_TRUE(w.Logged("Dont Preivous Buy"));
    EXPECT_FALSE(Store::HasKey("Buy_Skin_Knight"));

    // The goblin boss beaten (a stage counter stored): the ranger unlocks, no coins taken.
    Store::SetInt("Goblin_BossComplete", 3);
    ui_test::Tap(w, "Canvas/ShopPanel/TabSkin");
    EXPECT_EQ(TileText(1, "Description"), "A forest ranger who has seen goblins up close.");
    EXPECT_EQ(TileText(1, "Buy/Label"), "UNLOCK");
    TapTile(1, "Buy");
    EXPECT_EQ(Wallet(), coins);
    EXPECT_EQ(Keys({"Buy_Skin_Ranger", "Equip_Skin_Ranger", "Equip_Skin_Archer", "Equip_Skin_Knight", "Equip_Bow_Wood",
                    "Equip_Bow_Recurve"}),
              "Buy_Skin_Ranger=1 Equip_Skin_Ranger=1 Equip_Skin_Archer=0 Equip_Skin_Knight=0 Equip_Bow_Wood=1 "
              "Equip_Bow_Recurve absent");
    // An equipped skin shows its full picture.
    EXPECT_FALSE(TileShows(1, "Icon"));
    EXPECT_TRUE(TileShows(1, "IconFull"));
    EXPECT_TRUE(TileShows(0, "Icon"));
    EXPECT_FALSE(TileShows(0, "IconFull"));
    // The knight's gate is still shut.
    TapTile(2, "Buy");
    EXPECT_FALSE(Store::HasKey("Buy_Skin_Knight"));
}

TEST_F(Shop, TabsSwitchTintsBarsAndListsAsTheyShould) {
    const Color on = shop().colorTabActive, off = shop().colorTabDontActive;
    const Color subOn = shop().colorTabLeftActive, subOff = shop().colorTabLeftDontActive;

    // Armour: the list goes, its bar and tint come; pressed again, only the tap.
    int taps = Taps();
    ui_test::Tap(w, "Canvas/ShopPanel/TabArmor");
    EXPECT_EQ(Taps(), taps + 1);
    EXPECT_TRUE(Tiles().empty());
    EXPECT_TRUE(shop().emptyNote->activeSelf());
    EXPECT_TRUE(shop().TabArmorLeft->activeSelf());
    EXPECT_FALSE(shop().TabWeaponLeft->activeSelf());
    EXPECT_EQ(Tint(shop().TabArmor), on);
    EXPECT_EQ(Tint(shop().TabWeapon), off);
    shop().OpenTabBows();  // a list while the armour bar is shown
    const auto listed = Tiles();
    taps = Taps();
    ui_test::Tap(w, "Canvas/ShopPanel/TabArmor");
    EXPECT_EQ(Taps(), taps + 1);
    EXPECT_EQ(Tiles(), listed) << "the tiles stay";

    // The weapon tab brings its bar back and lists the bows.
    ui_test::Tap(w, "Canvas/ShopPanel/TabWeapon");
    EXPECT_TRUE(shop().TabWeaponLeft->activeSelf());
    EXPECT_FALSE(shop().TabArmorLeft->activeSelf());
    EXPECT_EQ(Tint(shop().TabWeapon), on);
    EXPECT_EQ(Tint(shop().TabArmor), off);

    // Axes list nothing; the weapon tab pressed with its bar shown rebuilds the
    // bows and selects the bow sub-tab, leaving main tints and bars alone.
    ui_test::Tap(w, "Canvas/ShopPanel/TabWeaponLeft/TabAxe");
    EXPECT_TRUE(Tiles().empty());
    EXPECT_EQ(Tint(shop().TabAxe), subOn);
    EXPECT_EQ(Tint(shop().TabBow), subOff);
    shop().TabSkin->GetComponent<Image>()->color = Color{0.1f, 0.2f, 0.3f, 1};  // a tint only the set-up could leave
    taps = Taps();
    ui_test::Tap(w, "Canvas/ShopPanel/TabWeapon");
    EXPECT_EQ(Taps(), taps + 2) << "the weapon tab's tap and the bow list's";
    EXPECT_EQ(Tiles().size(), 4u);
    EXPECT_EQ(Tint(shop().TabBow), subOn);
    EXPECT_EQ(Tint(shop().TabAxe), subOff);
    EXPECT_EQ(Tint(shop().TabSkin), (Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_TRUE(shop().TabWeaponLeft->activeSelf());

    // Skins and coins: no bar; coins list nothing.
    ui_test::Tap(w, "Canvas/ShopPanel/TabMoney");
    EXPECT_TRUE(Tiles().empty());
    EXPECT_FALSE(shop().TabWeaponLeft->activeSelf() || shop().TabArmorLeft->activeSelf() ||
                 shop().TabAmmunationLeft->activeSelf());
    EXPECT_EQ(Tint(shop().TabMoney), on);
    EXPECT_EQ(Tint(shop().TabWeapon), off);

    // Closed and opened again in the same visit: as it was left.
    ui_test::Tap(w, "Canvas/ShopPanel/TabSkin");
    ui_test::Tap(w, "Canvas/ShopPanel/Close");
    EXPECT_FALSE(w.Find("Canvas/ShopPanel")->activeSelf());
    ui_test::Tap(w, "Canvas/Shop");
    EXPECT_EQ(Tiles().size(), 3u);
    EXPECT_EQ(Tint(shop().TabSkin), on);
}

TEST_F(Shop, TheBowBoughtHereIsHeldInTheArenaAndItsBonusIsInTheArrowsDamage) {
    ShopManager::Instance->AddCoin(Bow(1).Price);
    TapTile(1, "Buy");
    ASSERT_TRUE(Store::GetBool("Equip_Bow_Recurve"));
    Store::SetBool("Tutorial", true);  // the player's own shot, not the tutorial's
    w.LoadScene("Goblin");
    // The first stage's goblins come after the spawner's first pass.
    for (int i = 0; i < 600 && !(game::SelectedEnemy::Instance && game::SelectedEnemy::Instance->character); ++i)
        w.Frames(1);
    ASSERT_TRUE(game::SelectedEnemy::Instance && game::SelectedEnemy::Instance->character) << "a goblin to aim at";
    ASSERT_TRUE(game::Player::Instance);
    game::Weapon* held = game::Player::Instance->weapon;
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->gameObject().name, "Bow_Recurve");
    EXPECT_FLOAT_EQ(held->parametrWeapon.damage, Bow(1).parametrWeapon.damage);
    EXPECT_EQ(game::Player::Instance->gameObject().GetComponentsInChildren<game::Weapon>().size(), 1u)
        << "one bow in the player's hands";

    // A drag and a release: the arrow carries the bow's base damage plus its bonus.
    w.Press(0, 640, 150);
    w.Move(0, 640, 646);
    w.Frames(3);
    w.Release(0, 640, 646);
    w.Frames(2);
    float damage = -1;
    for (game::Arrow* arrow : w.world().FindObjectsOfType<game::Arrow>())
        if (auto* p = arrow->gameObject().GetComponent<game::Projectile>(); p && p->parentCharacter.Get() == game::Player::Instance.Get())
            damage = p->damage;
    EXPECT_FLOAT_EQ(damage, 25 + Bow(1).parametrWeapon.damage) << "the arrow's own 25 and the bonus";
}

TEST_F(Shop, TheMenuArcherBehindTheShopWearsTheSkinJustUnlocked) {
    const game::MenuModel& model = *w.Find("MenuArcherSpot")->GetComponent<game::MenuModel>();
    auto bodyColour = [&] {
        return w.Find("MenuArcherSpot/MenuArcher/Spine/Chest/Body/Mesh")->GetComponent<MeshRenderer>()->color;
    };
    EXPECT_EQ(model.shownSkin(), "Skin_Archer");
    const Color archer = bodyColour();
    ShopManager::Instance->AddCoin(game::DB::Instance->Skin->Skins.at(1).Price);  // held, not spent
    Store::SetInt("Goblin_BossComplete", 3);
    ui_test::Tap(w, "Canvas/ShopPanel/TabSkin");
    TapTile(1, "Buy");
    w.Frames(1);
    EXPECT_EQ(model.shownSkin(), "Skin_Ranger");
    EXPECT_EQ(w.Find("MenuArcherSpot")->transform.childCount(), 1) << "the archer's model went";
    EXPECT_NE(bodyColour(), archer);
    // Back to the archer: its own model again.
    TapTile(0, "Equip");
    w.Frames(1);
    EXPECT_EQ(model.shownSkin(), "Skin_Archer");
    EXPECT_EQ(bodyColour(), archer);
}

TEST(ShopLanguage, TheTilesNameAndDescribeTheCatalogueInThePlayersLanguage) {
    TestWorld w;
    Store::SetString("Languages", "Russian");
    w.LoadScene("Init");
    w.Frames(1);
    w.LoadScene("Menu");
    w.Frames(2);
    ui_test::Tap(w, "Canvas/Shop");
    w.Frames(1);
    ASSERT_TRUE(ShopController::Instance);
    const GameObject& tile = *ShopController::Instance->itemShops.at(0);
    auto text = [&](const char* child) { return tile.transform.Find(child)->gameObject().GetComponent<Text>()->text; };
    EXPECT_EQ(text("Name"), "Охотничий лук");
    EXPECT_EQ(text("Description").rfind("Простой тисовый лук.", 0), 0u) << text("Description");
    EXPECT_NE(text("Description").find("Урон"), std::string::npos) << text("Description");
}

TEST(Wallet, AddCoinWithoutACoinLabelChangesTheBalanceAndItsKeyOnly) {
    TestWorld w;
    Store::SetInt("Coin", 40);
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Wallet", "components": [{"type": "ShopManager"}]}]})"), "");
    w.Frames(1);
    ShopManager::Instance->AddCoin(60);
    EXPECT_EQ(ShopManager::Instance->GetCoin(), 100);
    ShopManager::Instance->Minus(130);
    EXPECT_EQ(ShopManager::Instance->GetCoin(), -30) << "the wallet takes callers at their word";
    EXPECT_EQ(Store::GetInt("Coin"), -30);
}

TEST(Wallet, TheBalanceStopsAtTheIntLimitsInsteadOfWrappingRound) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case { int start; int add; int minus; int expected; };
    for (const Case& c : {Case{kMax - 47, 1000, 0, kMax}, Case{kMax, 100, 100, kMax - 100},
                          Case{kMin + 10, 0, 1000, kMin}, Case{kMax, 0, kMin, kMax}}) {
        TestWorld w;
        Store::SetInt("Coin", c.start);
        ASSERT_EQ(w.Build(R"({"objects": [{"name": "Wallet", "components": [{"type": "ShopManager"}]}]})"), "");
        w.Frames(1);
        if (c.add) ShopManager::Instance->AddCoin(c.add);
        if (c.minus) ShopManager::Instance->Minus(c.minus);
        EXPECT_EQ(ShopManager::Instance->GetCoin(), c.expected) << c.start << " + " << c.add << " - " << c.minus;
        EXPECT_EQ(Store::GetInt("Coin"), c.expected);
    }
}

}  // namespace
