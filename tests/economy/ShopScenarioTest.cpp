// The shop from outside: the binary starts on a save holding 2000 coins, a
// finger opens the shop, buys the second bow, closes the shop and plays; in
// the arena the player holds that bow and its first arrow carries the bonus,
// and the saved record shows the coins spent and the equip keys.
#include "support/ArcheryBinary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

using testing_support::RunArchery;
namespace dump = testing_support::dump;

namespace {

TEST(ShopScenario, TheSecondBowBoughtInTheMenuIsHeldInTheArenaAndItsArrowsHitHarder) {
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("archery-shop-" + std::to_string(rd()));
    fs::create_directories(dir);
    fs::copy(std::string(ARCHERY_TESTS_DIR) + "/scenarios/saves/coins-2000", dir / "save");
    const std::string script = std::string(ARCHERY_TESTS_DIR) + "/scenarios/shop-buy-bow.json";
    std::string out;
    ASSERT_EQ(RunArchery("--headless --script " + script + " --save-dir " + (dir / "save").string() + " --dump-state " +
                             (dir / "state.json").string(),
                         out),
              0)
        << out;
    EXPECT_NE(out.find("arrow loosed"), std::string::npos) << out;

    std::ifstream in(dir / "state.json");
    const nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(state.is_discarded());
    EXPECT_EQ(state["scene"], "Goblin");
    EXPECT_NE(dump::Object(state, "Skin_Archer/Spine/Chest/Hand_L/Bow_Recurve"), nullptr);
    EXPECT_EQ(dump::Object(state, "Skin_Archer/Spine/Chest/Hand_L/Bow_Wood"), nullptr);
    std::vector<double> damages;
    for (const nlohmann::json& o : state["objects"])
        if (const nlohmann::json* arrow = dump::Component(o, "Arrow"); arrow && (*arrow)["parentCharacter"] == "Skin_Archer")
            damages.push_back((*arrow)["damage"]);
    EXPECT_EQ(damages, (std::vector<double>{25 + 5})) << "the arrow's own 25 and the recurve's 5";

    std::string saved;
    ASSERT_EQ(RunArchery("save show --save-dir " + (dir / "save").string(), saved), 0) << saved;
    for (const char* line : {"Coin = 500", "Buy_Bow_Recurve = 1", "Equip_Bow_Recurve = 1", "Equip_Bow_Wood = 0",
                             "Equip_Bow_Composite = 0", "Equip_Bow_Dragon = 0", "Equip_Skin_Archer = 1"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << saved;
    fs::remove_all(dir);
}

}  // namespace
