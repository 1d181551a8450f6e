// The shop from outside: the binary starts on a save holding 20000 coins, a
// finger opens the shop, buys the second bow, closes the shop and plays; in
// the arena the player holds that bow and its first arrow carries the bonus,
// and the saved record shows the coins spent and the equip keys. Price and
// bonus are the catalogue's own.
#include "support/ArcheryBinary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace dump = testing_support::dump;

namespace {

class ShopScenario : public testing_support::BinaryRun {};

TEST_F(ShopScenario, TheSecondBowBoughtInTheMenuIsHeldInTheArenaAndItsArrowsHitHarder) {
    const nlohmann::json recurve =
        nlohmann::json::parse(ReadText(fs::path(ARCHERY_SOURCE_DATA) / "catalogue" / "bows.json"))["Bows"][1];
    ASSERT_EQ(recurve["Id"], "Bow_Recurve");
    const int price = recurve["Price"];
    const double bonus = recurve["parametrWeapon"]["damage"];
    fs::copy(std::string(ARCHERY_TESTS_DIR) + "/scenarios/saves/coins-20000", save);
    const ScriptedRun run = RunScenario("shop-buy-bow");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("arrow loosed"), std::string::npos) << run.out;

    const nlohmann::json& state = run.state;
    ASSERT_FALSE(state.is_discarded());
    EXPECT_EQ(state["scene"], "Goblin");
    EXPECT_NE(dump::Object(state, "Skin_Archer/Spine/Chest/Hand_L/Bow_Recurve"), nullptr);
    EXPECT_EQ(dump::Object(state, "Skin_Archer/Spine/Chest/Hand_L/Bow_Wood"), nullptr);
    std::vector<double> damages;
    for (const nlohmann::json& o : state["objects"])
        if (const nlohmann::json* arrow = dump::Component(o, "Arrow"); arrow && (*arrow)["parentCharacter"] == "Skin_Archer")
            damages.push_back((*arrow)["damage"]);
    EXPECT_EQ(damages, (std::vector<double>{25 + bonus})) << "the arrow's own 25 and the recurve's bonus";

    const Result saved = Run("save show" + SaveOption());
    ASSERT_EQ(saved.code, 0) << saved.out;
    const std::vector<std::string> lines = {"Coin = " + std::to_string(20000 - price), "Buy_Bow_Recurve = 1",
                                            "Equip_Bow_Recurve = 1",  "Equip_Bow_Wood = 0",
                                            "Equip_Bow_Composite = 0", "Equip_Bow_Dragon = 0",
                                            "Equip_Skin_Archer = 1"};
    for (const std::string& line : lines)
        EXPECT_NE(saved.out.find(line), std::string::npos) << line << "\n" << saved.out;
}

}  // namespace
