// The catalogue: the game's own lists, synchronisation of the owned and equipped
// flags with the store, faulty catalogue files, and the lists kept across scenes.
#include "economy/DB.h"
#include "economy/Data_LoaderController.h"
#include "economy/SaveFixture.h"
#include "economy/SkinSO.h"
#include "economy/WeaponSO.h"
#include "platform/data/Registry.h"
#include "platform/ui/Sprite.h"

#include <gtest/gtest.h>

#include <functional>

using game::DB;
using save_test::SaveTest;
using Store = game::Data_LoaderController;

namespace {

const std::string kFixtures = std::string(ARCHERY_TESTS_DIR) + "/economy/data";

std::string DbScene(const std::string& bows, const std::string& skins) {
    return R"({"objects": [{"name": "DB", "components": [{"type": "DB", "Bows": ")" + bows + R"(", "Skin": ")" +
           skins + R"("}]}]})";
}

class Catalogue : public SaveTest {
protected:
    // Launches on `dataDir` and lets a DB synchronise once.
    void StartWithDb(const std::string& dataDir = kFixtures, const std::function<void()>& before = {}) {
        Launch(dataDir);
        if (before) before();
        ASSERT_EQ(w->Build(DbScene("@catalogue/bows.json", "@catalogue/skins.json")), "");
        w->Frames(1);
        ASSERT_TRUE(DB::Instance);
    }
    std::vector<game::Weapons>& bows() { return DB::Instance->Bows->Bows; }
    std::vector<game::Skin>& skins() { return DB::Instance->Skin->Skins; }

    // "A:be B:-- C:b-": owned (b) and equipped (e) per bow, in list order.
    std::string BowFlags() {
        std::string out;
        for (const auto& b : bows())
            out += (out.empty() ? "" : " ") + b.Id + ":" + (b.isBuy ? "b" : "-") + (b.isEquip ? "e" : "-");
        return out;
    }
};

TEST_F(Catalogue, GameCatalogueOnFirstLaunch) {
    ASSERT_NO_FATAL_FAILURE(StartWithDb(ARCHERY_SOURCE_DATA));
    EXPECT_EQ(w->CountLogged("error"), 0);
    ASSERT_GE(bows().size(), 4u);
    ASSERT_GE(skins().size(), 3u);
    auto checkEntry = [](const auto& e, bool first) {
        SCOPED_TRACE(e.Id);
        EXPECT_EQ(e.isDefaultBuy, first);  // each list: the first entry is the one default
        EXPECT_EQ(e.isBuy, first);
        EXPECT_EQ(e.isEquip, first);
        EXPECT_EQ(Store::HasKey("Buy_" + e.Id), first);
        EXPECT_EQ(Store::HasKey("Equip_" + e.Id), first);
        if (first) {
            EXPECT_TRUE(Store::GetBool("Buy_" + e.Id) && Store::GetBool("Equip_" + e.Id));
        }
        EXPECT_TRUE(e.isDefaultBuy || e.Price > 0);
        EXPECT_TRUE(e.Icon && e.Icon->width > 0);
    };
    for (size_t i = 0; i < bows().size(); ++i) {
        checkEntry(bows()[i], i == 0);
        EXPECT_TRUE(bows()[i].prefabWeapon);
        if (i > 0) {
            EXPECT_GT(bows()[i].Price, bows()[i - 1].Price) << bows()[i].Id;
            EXPECT_GT(bows()[i].parametrWeapon.damage, bows()[i - 1].parametrWeapon.damage) << bows()[i].Id;
        }
    }
    bool unlock20 = false, unlock40 = false;
    for (size_t i = 0; i < skins().size(); ++i) {
        checkEntry(skins()[i], i == 0);
        EXPECT_TRUE(skins()[i].prefabSkin);
        unlock20 |= skins()[i].LevelUnlock == 20;
        unlock40 |= skins()[i].LevelUnlock == 40;
    }
    EXPECT_TRUE(unlock20 && unlock40);
}

// The store as an earlier run left it, and the flags a synchronisation makes of it.
TEST_F(Catalogue, FlagsFollowTheStore) {
    struct Case {
        const char* name;
        std::function<void()> store;
        const char* flags;
    };
    const Case cases[] = {
        {"empty store: the default alone", [] {}, "A:be B:-- C:--"},
        {"the default taken off, another equipped",
         [] { Store::SetBool("Equip_A", false); Store::SetBool("Buy_B", true); Store::SetBool("Equip_B", true); },
         "A:b- B:be C:--"},
        {"equipped but never bought", [] { Store::SetBool("Equip_C", true); }, "A:be B:-- C:--"},
        {"owned stored false", [] { Store::SetBool("Buy_B", false); Store::SetBool("Equip_B", true); },
         "A:be B:-- C:--"},
        {"owned as a whole number other than 1", [] { Store::SetInt("Buy_C", 2); Store::SetBool("Equip_C", true); },
         "A:be B:-- C:--"},
        {"owned, not equipped", [] { Store::SetBool("Buy_C", true); }, "A:be B:-- C:b-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file());
        ASSERT_NO_FATAL_FAILURE(StartWithDb(kFixtures, c.store));
        EXPECT_EQ(BowFlags(), c.flags);
    }
}

TEST_F(Catalogue, SecondSynchronisationChangesNoFlagAndAddsNoKey) {
    // Bought in the shop, not equipped.
    ASSERT_NO_FATAL_FAILURE(StartWithDb(kFixtures, [] { Store::SetBool("Buy_B", true); }));
    const std::string record = RecordOnDisk();
    const std::string flags = BowFlags();
    auto& registry = platform::data::Registry::Get();
    ASSERT_TRUE(registry.Call(*DB::Instance, "InitBow"));
    ASSERT_TRUE(registry.Call(*DB::Instance, "InitSkin"));
    EXPECT_EQ(RecordOnDisk(), record);
    EXPECT_EQ(BowFlags(), flags);
    EXPECT_EQ(flags, "A:be B:b- C:--");
}

// The shop equips B (and writes A off), the game quits, the next launch agrees.
TEST_F(Catalogue, EquippedBowSurvivesARelaunch) {
    ASSERT_NO_FATAL_FAILURE(StartWithDb());
    Store::SetBool("Buy_B", true);
    Store::SetBool("Equip_B", true);
    Store::SetBool("Equip_A", false);
    Store::SetBool("Equip_C", false);
    ASSERT_NO_FATAL_FAILURE(StartWithDb());
    EXPECT_EQ(BowFlags(), "A:b- B:be C:--");
}

// Flags set in the menu are the ones the level reads: the lists are one object for the run.
TEST_F(Catalogue, ListsAreSharedAcrossSceneLoads) {
    Launch(kFixtures);
    w->LoadScene("Shop");
    w->Frames(1);
    const game::WeaponSO* shopBows = DB::Instance->Bows.get();
    // What a purchase in the shop does to the entry and the store.
    bows()[1].isBuy = bows()[1].isEquip = true;
    bows()[0].isEquip = false;
    Store::SetBool("Buy_B", true);
    Store::SetBool("Equip_B", true);
    Store::SetBool("Equip_A", false);

    w->LoadScene("Level");
    EXPECT_EQ(DB::Instance->Bows.get(), shopBows);
    EXPECT_EQ(BowFlags(), "A:b- B:be C:--");  // before the level's DB has even started
    w->Frames(1);
    EXPECT_EQ(BowFlags(), "A:b- B:be C:--");
}

TEST_F(Catalogue, FaultyCatalogueFileStopsTheLoadWithOneMessage) {
    struct Case {
        const char* file;
        const char* fragments[2];
    };
    const Case cases[] = {
        {"bad_bar", {"Bows[1].Id", "\"B|C\" may not hold"}},
        {"bad_amp", {"Bows[1].Id", "\"B&C\" may not hold"}},
        {"bad_twice", {"Bows[1].Id", "\"A\" is used twice"}},
        {"bad_noid", {"Bows[1].Id", "needs an id"}},
        {"bad_field", {"Bows[1].Damage", "unknown field"}},
        {"bad_template", {"Bows[1].prefabWeapon", "templates/bows/missing"}},
        {"no_such_file", {"Bows'", "no catalogue file catalogue/no_such_file.json"}},
    };
    Launch(kFixtures);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string message =
            w->Build(DbScene(std::string("@catalogue/") + c.file + ".json", "@catalogue/skins.json"), "shop.json");
        EXPECT_NE(message.find("shop.json"), std::string::npos) << message;
        EXPECT_NE(message.find(std::string("catalogue/") + c.file + ".json"), std::string::npos) << message;
        for (const char* f : c.fragments) EXPECT_NE(message.find(f), std::string::npos) << message;
        EXPECT_FALSE(DB::Instance);  // nothing of the scene was built
    }
}

TEST_F(Catalogue, BowAndSkinSharingAnIdIsReported) {
    Launch(kFixtures);
    ASSERT_EQ(w->Build(DbScene("@catalogue/bows.json", "@catalogue/skins_clash.json")), "");
    EXPECT_EQ(w->CountLogged("\"A\" names both a bow and a skin"), 1);
}

}  // namespace
