// The menu archer's idle flourish, the two one-time messages the spawner
// waits for, and the rate popup after the first world's boss.
#include "economy/Data_LoaderController.h"
#include "enemies/Enemy.h"
#include "enemies/SpawnManager.h"
#include "flow/MessageController.h"
#include "flow/RateGame.h"
#include "flow/PauseController.h"
#include "flow/SettingManager.h"
#include "platform/analytics/AnalyticsSink.h"
#include "platform/anim/Animator.h"
#include "platform/audio/SoundManager.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/scene/Application.h"
#include "platform/ui/Image.h"
#include "support/TestWorld.h"
#include "flow/UiTap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>

using namespace platform;
namespace fs = std::filesystem;
using game::Data_LoaderController;
using game::MessageController;
using game::SpawnManager;
using testing_support::TestWorld;
using Event = AnalyticsSink::Event;

namespace {

// Measures the time from one start of the flourish to the next, over twelve seeds of one game
// minute each. Every interval must be a whole number of seconds from 3 to 9.
TEST(PlayerMenu, TheFlourishComesEveryThreeToNineWholeSeconds) {
    std::set<long> seen;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        TestWorld::Options o;
        // A fixed seed for each world makes the drawn waits repeatable, so a failure can be run
        // again from the seed in its message.
        o.seed = seed;
        TestWorld w(o);
        ASSERT_EQ(w.Build(R"({"objects": [{"name": "MenuArcher", "template": "@templates/menu/menu_archer"}]})"), "");
        Animator& anim = *w.Find("MenuArcher")->GetComponent<Animator>();
        double last = Time::time();  // the first wait starts in the first frame
        bool wasFlourish = false;
        int flourishes = 0;
        while (Time::time() < 60) {
            w.Frames(1);
            const bool flourish = anim.GetCurrentAnimatorStateInfo().IsName("Idle_1");
            // Only the change into the state counts. The flourish lasts more than one frame, and
            // without the flag from the frame before, each of its frames would be taken for a new
            // start.
            if (flourish && !wasFlourish) {
                // Entered in the frame the wait ends: the interval is whole to within a frame.
                const double interval = Time::time() - last;
                const long whole = std::lround(interval);
                // The allowance is a frame and a half at 60 frames a second, 0.025 s. A wait of 4
                // s seen one frame late measures about 4.017, rounds to 4 and passes, while 4.5
                // would fail.
                EXPECT_NEAR(interval, whole, 1.5 / 60) << "seed " << seed;
                EXPECT_GE(whole, 3);
                EXPECT_LE(whole, 9);
                seen.insert(whole);
                last = Time::time();
                ++flourishes;
            }
            wasFlourish = flourish;
        }
        // Even if each wait were the longest, 9 s, six of them end by second 54, within the 60 s
        // watched.
        EXPECT_GE(flourishes, 6) << "it keeps going";
    }
    // Guards the ends of the range: a draw that leaves out its upper bound would pass every check
    // above and never give 9.
    EXPECT_TRUE(seen.count(3) && seen.count(9)) << "both ends are drawn";
}

// A spawner with two stages and the message screen, in the game's own data.
std::string World(const std::string& first, const std::string& second) {
    // Both stages hold one goblin each, so the number of living enemies tells at once whether a
    // stage is waiting, 0, or running, 1. The stage names are parameters because the tests use
    // them to choose which message is met.
    const std::string goblin = R"({"prefabEnemy": "@templates/enemies/goblin", "isArcher": true, "Health": 40})";
    return R"({"objects": [
      {"name": "Points", "children": [{"name": "A0", "position": [0, 0, 10]}, {"name": "A1", "position": [3, 0, 10]}]},
      {"name": "SpawnManager", "components": [{"type": "SpawnManager", "SpawnPoints": ["Points/A0", "Points/A1"],
        "Levels": [{"nameLevel": ")" + first + R"(", "EnemyLevels": [)" + goblin + R"(]},
                   {"nameLevel": ")" + second + R"(", "EnemyLevels": [)" + goblin + R"(]}]}]},
      {"name": "Messages", "template": "@templates/ui/messages"}]})";
}

// Counts by the isDead flag, since a killed enemy can still be found in the world for a while and
// must not pass for a running stage.
int Living() {
    int n = 0;
    for (game::Enemy* e : FindObjectsOfType<game::Enemy>()) n += e->isDead ? 0 : 1;
    return n;
}

// Ends a stage without a fight by calling each enemy's death directly. Those already dead are
// passed over, so no death is run twice.
void KillAll() {
    for (game::Enemy* e : FindObjectsOfType<game::Enemy>())
        if (!e->isDead) e->Dead(Vector3(0), nullptr);
}

// The message opens in place of the stage, and the spawner goes on only when it is closed. Its key
// is stored at the opening, so it counts as seen even if the player never presses Ok.
TEST(Messages, TheFirstMessageHoldsLevelSixUntilClosedAndIsStoredWhenItOpens) {
    TestWorld w;
    ASSERT_EQ(w.Build(World("Level - 6", "Level - 7")), "");
    // In the next test the same 2 s are enough for a first stage to put its goblin in place, so
    // finding none here means the stage is held back and not merely slow.
    w.Seconds(2);
    GameObject* message = w.Find("Messages/Message1");
    ASSERT_TRUE(message->activeInHierarchy());
    EXPECT_TRUE(Data_LoaderController::GetBool("MessegeView1")) << "written when it opens";
    EXPECT_EQ(Living(), 0) << "the stage waits";
    w.Seconds(5);
    EXPECT_EQ(Living(), 0);
    EXPECT_TRUE(AnalyticsSink::Events().empty()) << "the stage has not started";
    ui_test::Tap(w, "Messages/Message1/Card/Ok");
    EXPECT_FALSE(message->activeInHierarchy());
    // A short wait is enough: the stage starts as soon as the message is closed, without a further
    // pause.
    w.Seconds(0.1);
    EXPECT_EQ(Living(), 1);
    EXPECT_EQ(AnalyticsSink::Events(), (std::vector<Event>{{"level_start", "level_name", "Level - 6"}}))
        << "each stage start is reported by the name the player sees";
    EXPECT_FALSE(w.Find("Messages/Message2")->activeInHierarchy());
}

// Runs the same two stages with and without the first message's key. Without it the second message
// is neither shown nor stored, and the stage starts at once.
TEST(Messages, LevelElevenShowsTheSecondMessageOnlyAfterTheFirst) {
    for (bool firstSeen : {false, true}) {
        SCOPED_TRACE(firstSeen ? "first message seen" : "first message never seen");
        TestWorld w;
        // Stored before the world is built, so the key is there whenever the message screen or the
        // spawner reads it.
        if (firstSeen) Data_LoaderController::SetBool("MessegeView1", true);
        ASSERT_EQ(w.Build(World("Level - 10", "Level - 11")), "");
        w.Seconds(2);
        ASSERT_EQ(Living(), 1);
        KillAll();
        w.Seconds(3);
        GameObject* second = w.Find("Messages/Message2");
        EXPECT_EQ(second->activeInHierarchy(), firstSeen);
        EXPECT_EQ(Data_LoaderController::HasKey("MessegeView2"), firstSeen);
        // A first message that was missed is not made up for at this later stage.
        EXPECT_FALSE(w.Find("Messages/Message1")->activeInHierarchy());
        if (firstSeen) {
            EXPECT_EQ(Living(), 0);
            ui_test::Tap(w, "Messages/Message2/Card/Ok");
            w.Seconds(0.1);
        }
        // Holds on both paths: straight after the first stage when no message came, or after Ok
        // when one did.
        EXPECT_EQ(Living(), 1) << "the eleventh stage runs";
    }
}

class Rate : public ::testing::Test {
protected:
    // A visit of the screen holding the popup.
    GameObject* Visit() {
        // An EXPECT and not an ASSERT, because the fatal form returns without a value and does not
        // compile in a function that returns one.
        EXPECT_EQ(w.Build(R"({"objects": [{"name": "RatePopup", "template": "@templates/ui/rate_popup"}]})"), "");
        w.Frames(1);
        return w.Find("RatePopup/Panel");
    }
    TestWorld w;
};

TEST_F(Rate, ThePopupWaitsForTheGoblinBossAndOpensOnEveryVisitUntilAnswered) {
    GameObject* panel = Visit();
    EXPECT_FALSE(panel->activeInHierarchy()) << "the boss of Goblin is not beaten yet";
    // Removes the whole popup from its root and lets a frame pass, so the next visit builds a new
    // one and its lookup by name cannot find the old panel.
    Destroy(panel->transform.root().gameObject());
    w.Frames(1);
    // Stored between two visits: the popup looks at the record each time it is built, so the new
    // value takes effect on the next visit.
    Data_LoaderController::SetInt("Goblin_BossComplete", 12);
    panel = Visit();
    EXPECT_TRUE(panel->activeInHierarchy());
    Destroy(panel->transform.root().gameObject());  // left without an answer
    w.Frames(1);
    EXPECT_TRUE(Visit()->activeInHierarchy()) << "again on the next visit";
}

// Both buttons write the same key, so the later press wins: true after Rate, then false after
// Later. Each press also sends its own event.
TEST_F(Rate, RateThenCloseOpensTheStorePageAndSendsTrueThenFalse) {
    Data_LoaderController::SetInt("Goblin_BossComplete", 12);
    GameObject* panel = Visit();
    AnalyticsSink::Clear();
    ui_test::Tap(w, "RatePopup/Panel/Card/Rate");
    EXPECT_EQ(Application::openedLinks(),
              (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.archeryarena.game"}));
    EXPECT_TRUE(panel->activeInHierarchy()) << "the popup stays until closed";
    EXPECT_TRUE(Data_LoaderController::GetBool("RateGame"));
    ui_test::Tap(w, "RatePopup/Panel/Card/Later");
    EXPECT_FALSE(panel->activeInHierarchy());
    // It is the presence of the key that marks the question as answered, not its value. The stored
    // value is false at the end, and still the last visit below finds the popup closed.
    EXPECT_TRUE(Data_LoaderController::HasKey("RateGame"));
    EXPECT_FALSE(Data_LoaderController::GetBool("RateGame")) << "closing after rating stores false";
    EXPECT_EQ(AnalyticsSink::Events(), (std::vector<Event>{{"Rate Game", "value", "True"}, {"Rate Game", "value", "False"}}));
    Destroy(panel->transform.root().gameObject());
    w.Frames(1);
    EXPECT_FALSE(Visit()->activeInHierarchy()) << "answered: never again";
}

TEST(SettingsPanel, AStoredMusicSwitchHoldsFromTheFirstFrameOfTheStartUpScene) {
    TestWorld w;
    // Only the music key is stored. The sound switch has no key, and the check below shows that a
    // missing key means sound on.
    Data_LoaderController::SetBool("Music", false);
    w.LoadScene("Init");
    EXPECT_TRUE(SoundManager::musicMuted()) << "applied when the scene is built, before its first frame";
    EXPECT_FALSE(SoundManager::soundsMuted());
}

// Follows one stored switch through two scenes. It is turned off in the menu, read again by the
// level as off, and turned back on from the pause panel, so both directions of the flip are
// covered.
TEST(SettingsPanel, TheMenuAndThePausePanelOpenItAndItsSwitchFlipsAndStoresTheSound) {
    TestWorld w;
    w.LoadScene("Menu");
    w.Frames(1);
    GameObject* panel = w.Find("SettingsPanel");
    EXPECT_FALSE(panel->activeInHierarchy());
    ui_test::Tap(w, "Canvas/Settings");
    w.Seconds(0.3);
    ASSERT_TRUE(panel->activeInHierarchy());
    ui_test::Tap(w, "SettingsPanel/Card/Sound/Switch");
    EXPECT_FALSE(Data_LoaderController::GetBool("Sound"));
    EXPECT_TRUE(SoundManager::soundsMuted());
    // The picture is checked as well as the stored value, since the switch could store the right
    // state and still show the old one.
    EXPECT_NE(w.Find("SettingsPanel/Card/Sound/Switch")->GetComponent<Image>()->sprite->path.find("switch_off"),
              std::string::npos);
    ui_test::Tap(w, "SettingsPanel/Card/Close");
    w.Seconds(0.3);
    EXPECT_FALSE(panel->activeInHierarchy());

    // In a level, from the pause panel, with the game stopped.
    w.LoadScene("Goblin");
    w.Frames(2);
    EXPECT_TRUE(SoundManager::soundsMuted()) << "the level's holder reads the stored switch";
    ui_test::Tap(w, "Level/Canvas/PauseButton");
    w.Seconds(0.3);
    ASSERT_TRUE(game::PauseController::Instance->isStatusPause);
    ui_test::Tap(w, "Level/Canvas/PausePanel/Card/Settings");
    w.Seconds(0.3);
    ASSERT_TRUE(w.Find("Level/Canvas/SettingsPanel")->activeInHierarchy()) << "its animation runs on real time";
    ui_test::Tap(w, "Level/Canvas/SettingsPanel/Card/Sound/Switch");
    EXPECT_TRUE(Data_LoaderController::GetBool("Sound"));
    EXPECT_FALSE(SoundManager::soundsMuted());
}

// A link must start with https, name a host and hold no space or line break. The list breaks these
// rules one at a time: three other schemes, a space, a real newline followed by something like a
// command option, an empty host, and a dash in front.
TEST(OpenLink, OnlyPlainHttpsLinksAreOpened) {
    TestWorld w;
    for (const char* bad : {"market://details?id=x", "http://example.com", "file:///etc/passwd", "https://a b.com",
                            "https://x.com/\n--new-window", "https://", "-https://x.com"})
        EXPECT_FALSE(Application::OpenURL(bad)) << bad;
    EXPECT_TRUE(Application::openedLinks().empty());
    // One log line for each of the seven refused links, so none is dropped silently.
    EXPECT_EQ(w.CountLogged("link not opened"), 7);
    // The question mark, equals sign and ampersand of an ordinary query must still pass.
    EXPECT_TRUE(Application::OpenURL("https://example.com/page?id=1&x=2"));
    EXPECT_EQ(Application::openedLinks().size(), 1u);
}

// The identifier is built into a store link, so one such as com.example&x=1 would add a parameter
// of its own there. Whatever fails the check gives an empty identifier.
TEST(OpenLink, TheStorePackageIdentifierIsCheckedBeforeItGoesIntoALink) {
    // The random number keeps two runs at the same time from writing into each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("archery-store-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir / "settings");
    struct Case {
        // No value means that the file itself is absent, which is a different case from a file
        // with bad content.
        std::optional<std::string> file;
        std::string id;
    };
    const Case cases[] = {
        {R"({"packageId": "com.example.game_2"})", "com.example.game_2"},
        {R"({"packageId": "com.example&x=1"})", ""},
        {R"({"packageId": "a b"})", ""},
        {R"({"packageId": ""})", ""},
        {R"({"id": "com.example"})", ""},
        {"not json", ""},
        {std::nullopt, ""},
    };
    for (const Case& c : cases) {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the world below reads it. Opening it also empties what the case before had
        // written.
        if (c.file) std::ofstream(dir / "settings" / "store.json") << *c.file;
        else fs::remove(dir / "settings" / "store.json");
        TestWorld::Options o;
        o.dataDir = dir.string();
        TestWorld w(o);
        EXPECT_EQ(Application::identifier(), c.id) << c.file.value_or("no file");
        // Each refused or missing file is logged exactly once, and the good one not at all.
        EXPECT_EQ(w.CountLogged("settings/store.json"), c.id.empty() ? 1 : 0) << c.file.value_or("no file");
    }
    fs::remove_all(dir);
}

}  // namespace
