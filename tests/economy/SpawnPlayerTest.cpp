// The player spawn: one model per equipped skin, in list order, at the spawn
// point with the template's own rotation.
#include "economy/DB.h"
#include "economy/Data_LoaderController.h"
#include "economy/SaveFixture.h"
#include "economy/SkinSO.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/epsilon.hpp>

using save_test::SaveTest;
using Store = game::Data_LoaderController;

namespace {

const std::string kFixtures = std::string(ARCHERY_TESTS_DIR) + "/economy/data";

constexpr const char* kDb = R"({"objects": [{"name": "DB", "components": [{"type": "DB",
    "Bows": "@catalogue/bows.json", "Skin": "@catalogue/skins.json"}]}]})";
constexpr const char* kSpawn = R"({"objects": [
    {"name": "PlayerPoint", "position": [3, 0, 5], "rotation": [0, 45, 0]},
    {"name": "Spawner", "components": [{"type": "SpawnPlayer", "SpawnPosPlayer": "PlayerPoint"}]}]})";

class Spawn : public SaveTest {
protected:
    // Names of the top objects made from skin templates, in creation order.
    std::vector<std::string> Models() const {
        std::vector<std::string> out;
        for (const auto& o : w->world().objects())
            if (o->Alive() && !o->transform.parent() && o->name.rfind("S", 0) == 0 && o->name.size() == 2)
                out.push_back(o->name);
        return out;
    }
};

TEST_F(Spawn, OneModelPerEquippedSkinInListOrder) {
    struct Case {
        const char* name;
        std::function<void()> store;
        std::vector<std::string> models;
    };
    const Case cases[] = {
        {"the default skin", [] {}, {"S1"}},
        {"two equipped", [] { Store::SetBool("Buy_S2", true); Store::SetBool("Equip_S2", true); }, {"S1", "S2"}},
        {"the other one alone",
         [] { Store::SetBool("Buy_S2", true); Store::SetBool("Equip_S2", true); Store::SetBool("Equip_S1", false); },
         {"S2"}},
        {"none equipped", [] { Store::SetBool("Equip_S1", false); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file());
        Launch(kFixtures);
        c.store();
        ASSERT_EQ(w->Build(kDb), "");
        w->Frames(1);  // the catalogue synchronises when it starts, as in the menu
        ASSERT_EQ(w->Build(kSpawn), "");
        EXPECT_EQ(Models(), c.models);  // made while the spawn was created, before any frame
    }
}

TEST_F(Spawn, ModelsStandAtThePointWithTheirTemplatesRotation) {
    Launch(kFixtures);
    Store::SetBool("Buy_S2", true);
    Store::SetBool("Equip_S2", true);
    ASSERT_EQ(w->Build(kDb), "");
    w->Frames(1);
    ASSERT_EQ(w->Build(kSpawn), "");
    const std::pair<const char*, float> expected[] = {{"S1", 90.f}, {"S2", 180.f}};
    for (auto [name, yaw] : expected) {
        SCOPED_TRACE(name);
        platform::GameObject* model = w->Find(name);
        ASSERT_NE(model, nullptr);
        EXPECT_TRUE(glm::all(glm::epsilonEqual(model->transform.position(), platform::Vector3(3, 0, 5), 1e-5f)));
        EXPECT_NEAR(model->transform.eulerAngles().y, yaw, 1e-3f);  // not the point's 45
    }
}

TEST_F(Spawn, WithoutACatalogueNothingIsMadeAndItSaysWhy) {
    Launch(kFixtures);
    ASSERT_EQ(w->Build(kSpawn), "");
    EXPECT_TRUE(Models().empty());
    EXPECT_EQ(w->CountLogged("SpawnPlayer on 'Spawner': no catalogue"), 1);
}

// In a level scene the spawn reads flags that the menu's DB set, through the level's own DB.
TEST_F(Spawn, LevelSceneBuildsThePlayerFromTheMenusFlags) {
    Launch(kFixtures);
    w->LoadScene("Shop");
    w->Frames(1);
    Store::SetBool("Buy_S3", true);  // what the shop writes when S3 is unlocked and equipped
    Store::SetBool("Equip_S3", true);
    Store::SetBool("Equip_S1", false);
    auto& skins = game::DB::Instance->Skin->Skins;
    skins[2].isBuy = skins[2].isEquip = true;
    skins[0].isEquip = false;
    w->LoadScene("Level");
    EXPECT_EQ(Models(), std::vector<std::string>{"S3"});
}

// `archery --scene Level` on a fresh save: no DB has started before the spawn reads the flags.
TEST_F(Spawn, ALevelSceneLoadedFirstInARunShowsTheEquippedSkin) {
    Launch(kFixtures);
    Store::SetBool("Buy_S2", true);
    Store::SetBool("Equip_S2", true);
    w->LoadScene("Level");
    EXPECT_EQ(Models(), (std::vector<std::string>{"S1", "S2"})) << "the default skin, and the one the store equips";
}

}  // namespace
