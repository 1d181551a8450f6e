// The game's scene flow: start-up into the menu, the choice of the next level,
// level completion, the menu's buttons, pause and the scene switches, and the
// objects kept across loads.
#include "combat/Arrow.h"
#include "combat/Player.h"
#include "economy/Data_LoaderController.h"
#include "economy/LocalizationManager.h"
#include "economy/ShopManager.h"
#include "flow/LevelManager.h"
#include "flow/Menu.h"
#include "flow/PauseController.h"
#include "flow/ReloadScene.h"
#include "flow/SoundController.h"
#include "platform/analytics/AnalyticsSink.h"
#include "platform/audio/Audio.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/scene/Application.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ads/RewardBasedVideoAd.h"
#include "services/AdsManager.h"
#include "platform/data/DataDir.h"
#include "platform/store/DataFetch.h"
#include "platform/ui/Text.h"
#include "support/LocalHttpServer.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

using namespace platform;
using game::Data_LoaderController;
using game::LevelManager;
using game::PauseController;
using testing_support::TestWorld;
using Event = AnalyticsSink::Event;

namespace {

// Taps the middle of a button's rectangle on screen, as a finger would.
void Tap(TestWorld& w, const std::string& path) {
    // The assert returns only from this helper, not from the calling test, so after a failed
    // lookup the test runs on and its own next check has to fail.
    GameObject* button = w.Find(path);
    ASSERT_NE(button, nullptr) << path;
    const Rect r = button->GetComponent<ScreenRect>()->screenRect();
    const float x = r.x + r.width / 2, y = r.y + r.height / 2;
    // Press and release land on the same point with no frame between them, so the touch cannot
    // turn into a drag. The two frames afterwards give the button's action, a scene switch
    // included, time to show before the caller checks it.
    w.Press(0, x, y);
    w.Release(0, x, y);
    w.Frames(2);
}

// Counts the tap sounds since the recording was last cleared. The fixtures below clear it at the
// end of their set-up, so there the count starts at 0.
int TapsPlayed() { return static_cast<int>(Audio::Recording()->Plays("tap").size()); }

// Brackets the 3 s wait from both sides. After the first frame and 2.8 s the start-up screen must
// still stand, and 0.25 s more takes the clock just past 3 s, where the menu must be open.
TEST(LaunchSequence, ReportsTheOpeningAsksForSixtyFramesAndGoesToTheMenuAfterThreeGameSeconds) {
    TestWorld w;
    w.LoadScene("Init");
    w.Frames(1);
    EXPECT_EQ(AnalyticsSink::Events(), (std::vector<Event>{{"app_open", "", ""}}));
    EXPECT_EQ(Application::targetFrameRate(), 60);

    // The wait is on game time: a stopped clock holds the start-up screen.
    Time::SetTimeScale(0);
    // The world still runs frames here although the time scale is 0, so a wait counted in frames
    // or real time would end within these 5 s and fail the next check.
    w.Seconds(5);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Init");
    Time::SetTimeScale(1);
    w.Seconds(2.8);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Init");
    w.Seconds(0.25);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Menu");
    EXPECT_EQ(w.Find("InitScene"), nullptr);
    EXPECT_EQ(AnalyticsSink::Events().size(), 1u) << "the opening is reported once";
}

// The other half of the start-up condition: the 3 s have passed, but the texts have not arrived.
// The scene must hold until both are true.
TEST(LaunchSequence, TextsFromASlowServerAreWaitedForSoTheMenuNeverOpensOnMissingMarks) {
    std::string english, error;
    ASSERT_TRUE(platform::data::DataDir::Read("lang/English.json", english, error)) << error;
    // Declared before the world, so it is destroyed after it and can still answer while the world
    // lives.
    testing_support::LocalHttpServer server;
    server.Serve("/lang/English.json", english);
    // The delay is real time. The 3.1 game seconds below are simulated much faster than that,
    // which is how the test gets past the wait while the answer is still on its way.
    server.SetDelay(std::chrono::milliseconds(600));
    TestWorld w;
    platform::DataFetch::SetUrl(server.Url());
    Application::SetSystemLanguage("en");
    w.LoadScene("Init");
    w.Seconds(3.1);  // game time, far quicker than the server's answer
    ASSERT_FALSE(game::LocalizationManager::instance->GetIsReady());
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Init") << "still waiting for the texts";
    // Each pass runs one frame and then sleeps 10 real milliseconds, so the server gets time to
    // answer. With 300 passes the loop gives up after 3 s or a little more, far above the 600 ms
    // delay, and the assert below then reports the failure.
    for (int i = 0; i < 300 && SceneManager::GetActiveSceneName() == "Init"; ++i) {
        w.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(SceneManager::GetActiveSceneName(), "Menu");
    w.Frames(1);
    EXPECT_EQ(w.Find("Canvas/Play/Label")->GetComponent<Text>()->text, "PLAY");
    // The address was set through a static call and does not belong to this world, so it is
    // cleared before the server goes away.
    platform::DataFetch::SetUrl("");
}

// The services are created by the start-up scene and must be the same objects two scenes later,
// although the level brings services of its own.
TEST(LaunchSequence, StartUpServicesLiveOnAndALevelsOwnCopiesGiveWay) {
    TestWorld w;
    w.LoadScene("Init");
    w.Frames(1);
    // Plain pointers, kept to compare identity after the loads. Comparing through Instance alone
    // would not notice a replaced service.
    game::SoundController* sound = game::SoundController::Instance;
    game::ShopManager* wallet = game::ShopManager::Instance;
    game::AdsManager* ads = game::AdsManager::Instance;
    ASSERT_TRUE(sound && wallet && ads);
    w.Seconds(3.1);
    ASSERT_EQ(SceneManager::GetActiveSceneName(), "Menu");
    SceneManager::LoadScene("Goblin");
    w.Frames(2);
    ASSERT_EQ(SceneManager::GetActiveSceneName(), "Goblin");
    EXPECT_EQ(game::SoundController::Instance.Get(), sound);
    EXPECT_EQ(game::ShopManager::Instance.Get(), wallet);
    EXPECT_EQ(game::AdsManager::Instance.Get(), ads);
    // The right Instance is not enough: a second wallet or sound object left in the world would
    // still run beside it, so the objects themselves are counted.
    EXPECT_EQ(w.world().FindObjectsOfType<game::ShopManager>().size(), 1u);
    EXPECT_EQ(w.world().FindObjectsOfType<game::SoundController>().size(), 1u);
}

// The child is looked up by its path under the parent, so the test fails if only the marked object
// is kept and its children are lost. The unmarked object shows that the loads do clear the world.
TEST(DontDesroy, KeepsItsWholeObjectAcrossEveryLaterLoad) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "Kept", "components": [{"type": "DontDesroy"}], "children": [{"name": "Child"}]},
        {"name": "Gone"}]})"), "");
    // More than one load is needed, since an object could survive the first switch and be lost in
    // the next. One frame per scene also keeps Init from moving on to the menu by itself.
    for (const char* scene : {"Menu", "Init", "Menu"}) {
        SceneManager::LoadScene(scene);
        w.Frames(1);
        ASSERT_EQ(SceneManager::GetActiveSceneName(), scene);
        EXPECT_NE(w.Find("Kept/Child"), nullptr) << scene;
        EXPECT_EQ(w.Find("Gone"), nullptr) << scene;
    }
}

// One row of the table: the levels stored as complete, the level the scene names as active, and
// the level that must be chosen from the two.
struct NextLevelCase {
    std::set<std::string> complete;
    std::string activeLevel;  // as the scene sets it
    std::string expected;
};

TEST(LevelManager, GetLevelNameChoosesTheLevelAfterTheLastCompleteOneInListOrder) {
    // The choice looks for the last complete level in list order and takes the one after it. With
    // only Skelet complete, the second of three, the answer is Samurai, although Goblin was never
    // finished. With nothing complete it is the first level, whatever the scene says. When the
    // last level is complete there is none after it, so the scene's own value stays: Skelet in one
    // row, Goblin in the next.
    const NextLevelCase cases[] = {
        {{}, "Samurai", "Goblin"},                       // fresh install
        {{"Goblin"}, "Goblin", "Skelet"},                // first done, second not
        {{"Skelet"}, "Goblin", "Samurai"},               // a later one alone counts
        {{"Goblin", "Skelet"}, "Goblin", "Samurai"},     //
        {{"Samurai"}, "Skelet", "Skelet"},               // the last done: unchanged
        {{"Goblin", "Samurai"}, "Goblin", "Goblin"},     //
        {{"Elsewhere"}, "Skelet", "Goblin"},             // keys of unlisted levels do not count
    };
    for (const NextLevelCase& c : cases) {
        TestWorld w;
        // The keys must be stored before the scene is built, because the manager makes its first
        // choice when it is created.
        for (const std::string& level : c.complete) Data_LoaderController::SetBool(level + "_Complete", true);
        ASSERT_EQ(w.Build(R"({"objects": [{"name": "Levels", "components": [{"type": "LevelManager",
            "levelInfos": [{"LevelName": "Goblin"}, {"LevelName": "Skelet"}, {"LevelName": "Samurai"}],
            "activeLevel": ")" + c.activeLevel + R"("}]}]})"), "");
        ASSERT_TRUE(LevelManager::Instance);
        // Created, it has already chosen once.
        EXPECT_EQ(LevelManager::Instance->activeLevel, c.expected) << c.expected;
        // Asking again must give the same answer. The choice is worked out from the stored keys,
        // so a second call does not step on to a further level.
        EXPECT_EQ(LevelManager::Instance->GetLevelName(), c.expected);
        EXPECT_EQ(LevelManager::Instance->activeLevel, c.expected);
    }
}

// Completing the same level twice with different numbers must still leave one plain true key for
// it and none for its neighbour.
TEST(LevelManager, LevelCompleteStoresTheKeyOnceAndForAndMovesTheChoiceOn) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Levels", "components": [{"type": "LevelManager",
        "levelInfos": [{"LevelName": "Goblin"}, {"LevelName": "Skelet"}], "activeLevel": "Goblin"}]}]})"), "");
    LevelManager& levels = *LevelManager::Instance;
    levels.LevelComplete("Goblin", 3);
    levels.LevelComplete("Goblin", 7);
    EXPECT_TRUE(Data_LoaderController::GetBool("Goblin_Complete"));
    EXPECT_FALSE(Data_LoaderController::HasKey("Skelet_Complete"));
    EXPECT_EQ(levels.GetLevelName(), "Skelet");

    // The key is in the saved record: a new run reads it.
    Data_LoaderController::Reset();
    Data_LoaderController::Init();
    EXPECT_TRUE(Data_LoaderController::GetBool("Goblin_Complete"));
}

// Reaches the menu through the start-up scene, not directly, so the services that live on from
// there exist as in a real run. Events and sounds of the start-up are then cleared, and each test
// sees only what its own taps cause. A failed assert in SetUp keeps the test body from running.
class MenuFlow : public ::testing::Test {
protected:
    void SetUp() override {
        w.LoadScene("Init");
        w.Seconds(3.1);
        ASSERT_EQ(SceneManager::GetActiveSceneName(), "Menu");
        AnalyticsSink::Clear();
        Audio::Recording()->Clear();
    }
    TestWorld w;
};

// One press sends two events in a fixed order, first the mode and then the level chosen. With no
// level stored as complete that level is Goblin. The whole list is compared, so an extra or
// swapped event fails too.
TEST_F(MenuFlow, PlayReportsTwoLevelStartsPlaysTheTapAndOpensTheFirstLevelWithThePlayer) {
    Tap(w, "Canvas/Play");
    EXPECT_EQ(AnalyticsSink::Events(), (std::vector<Event>{{"level_start", "level_name", "SingleGame"},
                                                           {"level_start", "level_name", "Goblin"}}));
    EXPECT_EQ(TapsPlayed(), 1);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Goblin");
    w.Frames(60);
    EXPECT_NE(w.Find("Skin_Archer"), nullptr) << "the equipped skin spawned";
}

// The key is written after the menu has loaded, so a level chosen once at the scene's start and
// never again would open Goblin here. The press has to use the record as it stands at that moment.
TEST_F(MenuFlow, PlayAfterTheFirstWorldOpensTheSecond) {
    Data_LoaderController::SetBool("Goblin_Complete", true);
    Tap(w, "Canvas/Play");
    EXPECT_EQ(AnalyticsSink::Events().back(), (Event{"level_start", "level_name", "Skelet"}));
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Skelet");
}

TEST_F(MenuFlow, ShopButtonsSwapTheMenuForThePanelAndBack) {
    Tap(w, "Canvas/Shop");
    for (const char* b : {"Canvas/Play", "Canvas/Shop", "Canvas/Exit"}) EXPECT_FALSE(w.Find(b)->activeSelf()) << b;
    EXPECT_TRUE(w.Find("Canvas/ShopPanel")->activeSelf());
    // The buttons below the panel take no taps while it is open.
    Tap(w, "Canvas/Play");
    // Find returned the Play button although it is hidden, and the press went to the place it had
    // on screen. The touch therefore really landed there, and staying in the menu is a result, not
    // a missed tap.
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Menu");
    Tap(w, "Canvas/ShopPanel/Close");
    for (const char* b : {"Canvas/Play", "Canvas/Shop", "Canvas/Exit"}) EXPECT_TRUE(w.Find(b)->activeSelf()) << b;
    EXPECT_FALSE(w.Find("Canvas/ShopPanel")->activeSelf());
    // The touch at the hidden Play button must add no fourth sound.
    EXPECT_EQ(TapsPlayed(), 3) << "the two buttons and the shop's first bow list";
}

TEST_F(MenuFlow, ExitQuitsTheApplication) {
    EXPECT_FALSE(Application::isQuitting());
    Tap(w, "Canvas/Exit");
    EXPECT_TRUE(Application::isQuitting());
}

// The payment hangs on the reward, not on the closing of the video. The first half watches to the
// end and closes later, the second closes early, and the wallet may change only once, by 1000.
TEST_F(MenuFlow, CoinsForAVideoArePaidForAWatchedVideoAndNotForOneClosedEarly) {
    RewardBasedVideoAd& sdk = RewardBasedVideoAd::Instance();
    ASSERT_TRUE(game::AdsManager::Instance->Stat_RewardIsLoaded()) << "the first video loaded during the start-up wait";
    const int coins = game::ShopManager::Instance->GetCoin();
    Tap(w, "Canvas/Shop");
    Tap(w, "Canvas/ShopPanel/Video");
    ASSERT_TRUE(sdk.isShowing());
    ASSERT_NE(w.Find("VideoStandIn/Close"), nullptr);
    // The margin of 0.1 s puts the check just after the reward, while the video is still open, so
    // a payment made only at the close would be caught here.
    w.Seconds(sdk.settings().videoLength + 0.1);
    EXPECT_EQ(game::ShopManager::Instance->GetCoin(), coins + 1000) << "paid when earned";
    Tap(w, "VideoStandIn/Close");
    EXPECT_FALSE(sdk.isShowing());
    EXPECT_EQ(w.Find("VideoStandIn"), nullptr);
    EXPECT_EQ(game::ShopManager::Instance->GetCoin(), coins + 1000) << "exactly once";
    EXPECT_EQ(Data_LoaderController::GetInt("Coin"), coins + 1000);

    // The next video (asked for at the close) is closed before its end: nothing.
    w.Seconds(sdk.settings().loadDelay + 0.1);
    Tap(w, "Canvas/ShopPanel/Video");
    ASSERT_TRUE(sdk.isShowing());
    w.Seconds(1);
    Tap(w, "VideoStandIn/Close");
    // Waits a whole video length after the early close, so a reward timer left running would have
    // fired before the wallet is checked.
    w.Seconds(sdk.settings().videoLength);
    EXPECT_EQ(game::ShopManager::Instance->GetCoin(), coins + 1000);
}

// Opening hides all six buttons, but closing brings back only four. The objects here have no
// rectangles to tap, so the menu's methods are called directly.
TEST(MenuShop, CloseShopLeavesTheTwoSmallMultiplayerButtonsHidden) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "Menu", "components": [{"type": "Menu", "btnPlay": "Play", "btnShop": "Shop", "btnExit": "Exit",
            "btnMultiplayer": "Multi", "btnMultiplayer1v1": "Multi1v1", "btnMultiplayer3v3": "Multi3v3", "panelShop": "Panel"}]},
        {"name": "Play"}, {"name": "Shop"}, {"name": "Exit"}, {"name": "Multi"}, {"name": "Multi1v1"}, {"name": "Multi3v3"},
        {"name": "Panel", "active": false}]})"), "");
    game::Menu& menu = *w.Find("Menu")->GetComponent<game::Menu>();
    const char* buttons[] = {"Play", "Shop", "Exit", "Multi", "Multi1v1", "Multi3v3"};
    menu.OpenShop();
    for (const char* b : buttons) EXPECT_FALSE(w.Find(b)->activeSelf()) << b;
    EXPECT_TRUE(w.Find("Panel")->activeSelf());
    menu.CloseShop();
    // The expected state comes from the name: only Multi1v1 and Multi3v3 contain a small v, so
    // these two must stay hidden and the other four must be shown.
    for (const char* b : buttons) EXPECT_EQ(w.Find(b)->activeSelf(), std::string(b).find("v") == std::string::npos) << b;
    EXPECT_FALSE(w.Find("Panel")->activeSelf());
}

// Goes through the start-up scene for its lasting services, then straight to the level without the
// menu, so no menu tap is involved. The sound recording is cleared last.
class PauseFlow : public ::testing::Test {
protected:
    void SetUp() override {
        w.LoadScene("Init");
        w.Seconds(3.1);
        SceneManager::LoadScene("Goblin");
        w.Seconds(3);  // the first stage's goblin in place and the target
        ASSERT_EQ(SceneManager::GetActiveSceneName(), "Goblin");
        Audio::Recording()->Clear();
    }
    // The half second lets the panel's opening animation finish before a test taps a button on it.
    // It has to pass as real time, because the tap has already stopped the game clock.
    void Pause() {
        Tap(w, "Level/Canvas/PauseButton");
        w.Seconds(0.5);
    }
    TestWorld w;
};

TEST_F(PauseFlow, PauseStopsGameTimeAndSwapsTheButtonForThePanelContinueUndoesIt) {
    Pause();
    ASSERT_TRUE(PauseController::Instance->isStatusPause);
    ASSERT_TRUE(game::Player::Instance);
    EXPECT_EQ(game::Player::Instance->trackedFinger(), -1) << "the tap on the pause button is no drag";
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(TapsPlayed(), 1);
    // The animations ran on real time although the game's clock stands.
    EXPECT_FALSE(w.Find("Level/Canvas/PauseButton")->activeSelf());
    EXPECT_TRUE(w.Find("Level/Canvas/PausePanel")->activeSelf());
    EXPECT_FLOAT_EQ(w.Find("Level/Canvas/PausePanel")->GetComponent<PanelAnimation>()->progress(), 1);
    const double gameTime = Time::time();
    w.Seconds(1);
    // Exact equality is right here: at time scale 0 each frame adds nothing, so no rounding can
    // creep in.
    EXPECT_EQ(Time::time(), gameTime);

    // Counted while paused, so a shot released by the tap on Continue would show up as one arrow
    // more after the half second of running time.
    const size_t arrows = w.world().FindObjectsOfType<game::Arrow>().size();
    Tap(w, "Level/Canvas/PausePanel/Card/Continue");
    w.Seconds(0.5);
    EXPECT_EQ(w.world().FindObjectsOfType<game::Arrow>().size(), arrows) << "a tap on a button shoots nothing";
    EXPECT_FALSE(PauseController::Instance->isStatusPause);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(TapsPlayed(), 2);
    EXPECT_TRUE(w.Find("Level/Canvas/PauseButton")->activeSelf());
    EXPECT_FALSE(w.Find("Level/Canvas/PausePanel")->activeSelf());
    EXPECT_GT(Time::time(), gameTime);
}

// Leaving a level from the pause panel must not carry the stopped clock into the next scene, which
// would then stand still from its first frame.
TEST_F(PauseFlow, RestartAndMenuFromPauseRunTheNextSceneAtFullSpeed) {
    PauseController* before = PauseController::Instance;
    Pause();
    Tap(w, "Level/Canvas/PausePanel/Card/Reload");
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Goblin");
    ASSERT_TRUE(PauseController::Instance);
    EXPECT_NE(PauseController::Instance.Get(), before) << "a fresh level";
    EXPECT_FALSE(PauseController::Instance->isStatusPause);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_TRUE(w.Find("Level/Canvas/PauseButton")->activeSelf());
    EXPECT_FALSE(w.Find("Level/Canvas/PausePanel")->activeSelf());

    w.Frames(5);
    Pause();
    Tap(w, "Level/Canvas/PausePanel/Card/Menu");
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Menu");
    EXPECT_EQ(Time::timeScale(), 1);
    // Two taps on the pause button, one on Reload and one on Menu.
    EXPECT_EQ(TapsPlayed(), 4);
}

// Calls the switches directly on a component, without the panel's buttons, so the switch itself
// has to end the pause.
TEST_F(PauseFlow, SceneSwitchesWhilePausedContinueBeforeTheNextSceneRuns) {
    struct Case {
        void (game::ReloadScene::*op)();
        const char* scene;  // active after the switch
    };
    int n = 0;
    // The order matters. Reload opens whichever scene is active, so it expects Skelet only because
    // LoadScene2 ran just before it.
    for (const Case& c : {Case{&game::ReloadScene::LoadScene2, "Skelet"}, Case{&game::ReloadScene::Reload, "Skelet"},
                          Case{&game::ReloadScene::LoadScene1, "Goblin"}, Case{&game::ReloadScene::LoadScene3, "Samurai"}}) {
        ++n;
        // The helper object belongs to the scene it was built in and goes with it at a load, so it
        // is built again whenever it is missing.
        if (!w.Find("Switch")) {
            ASSERT_EQ(w.Build(R"({"objects": [{"name": "Switch", "components": [{"type": "ReloadScene"}]}]})"), "");
        }
        Pause();
        ASSERT_TRUE(PauseController::Instance->isStatusPause) << "case " << n;
        (w.Find("Switch")->GetComponent<game::ReloadScene>()->*c.op)();
        // Checked before any frame has run: the pause must end inside the call, not later when the
        // new scene comes up.
        EXPECT_FALSE(PauseController::Instance->isStatusPause);
        EXPECT_EQ(Time::timeScale(), 1);
        w.Frames(1);
        EXPECT_EQ(SceneManager::GetActiveSceneName(), c.scene);
        EXPECT_EQ(Time::timeScale(), 1);
        w.Seconds(0.5);  // the pause button back in place
    }
}

}  // namespace
