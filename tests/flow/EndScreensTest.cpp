// The run's counts and the two end screens in a small arena: a goblin, the
// player, the services, and the game's own defeat and stage-complete screens.
// Kills, headshots and coins as a fight leaves them, the defeat screen 2 s
// after the player's death, the stage-complete screen and its Continue, the
// coins paid again by a rewarded video, and the time scale that Restart and
// Exit leave behind.
#include "combat/Player.h"
#include "economy/Data_LoaderController.h"
#include "economy/ShopManager.h"
#include "enemies/EnemyScene.h"
#include "enemies/SpawnManager.h"
#include "flow/GameOver.h"
#include "flow/StageComplete.h"
#include "flow/StatisticController.h"
#include "flow/UiTap.h"
#include "platform/ads/RewardBasedVideoAd.h"
#include "platform/audio/Audio.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Text.h"
#include "services/AdsManager.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace platform;
using game::GameOver;
using game::StageComplete;
using game::StatisticController;
using testing_support::TestWorld;

namespace {

const char* kArena = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 2, -6], "components": [{"type": "Camera"}]},
  {"name": "Ground", "tag": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [80, 1, 80]}]},
  {"name": "Services", "components": [
    {"type": "SoundController", "Tap": "@sounds/tap.wav"}, {"type": "StatisticController"},
    {"type": "DestroyerCharacter", "maxCount": 10}, {"type": "ShopManager"}, {"type": "SpawnManager"}, {"type": "AdsManager"},
    {"type": "LocalizationManager", "Language": [{"NameLang": "English", "FileNameLang": "lang/English.json"}]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Coins", "components": [{"type": "ScreenRect"}, {"type": "Text"}, {"type": "CoinController", "coinTxt": "Canvas/Coins"}]},
    {"name": "GameOver", "template": "@templates/ui/game_over"},
    {"name": "StageComplete", "template": "@templates/ui/stage_complete"}]},
  {"name": "Hero", "components": [{"type": "Player", "isPlayer": true, "Health": 100, "CharacterBodies": [
      {"part": "Hero/Body", "partType": "Body"}]}],
   "children": [{"name": "Body", "tag": "Player", "position": [0, 1.3, 0], "components": [
      {"type": "BoxCollider", "size": [0.4, 0.6, 0.3]}, {"type": "Rigidbody", "isKinematic": true},
      {"type": "DetectCollision", "character": "Hero"}]}]},
  {"name": "E", "template": "@templates/enemies/goblin", "position": [0, 0, 15], "rotation": [0, 180, 0]}
]})";

class EndScreens : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(w.Build(kArena), "");
        w.Frames(2);
    }
    std::string Label(const std::string& path) { return w.Find(path)->GetComponent<Text>()->text; }
    // What the defeat screen's three labels read.
    std::vector<std::string> DefeatFigures() {
        return {Label("Canvas/GameOver/Panel/Card/Kill"), Label("Canvas/GameOver/Panel/Card/HeadShoot"),
                Label("Canvas/GameOver/Panel/Card/Coins/Earnedcoin")};
    }
    std::vector<std::string> CompleteFigures() {
        return {Label("Canvas/StageComplete/Panel/Card/Kill"), Label("Canvas/StageComplete/Panel/Card/HeadShoot"),
                Label("Canvas/StageComplete/Panel/Card/Coins/Earnedcoin")};
    }
    bool Shown(const std::string& path) { return w.Find(path)->activeSelf(); }
    void KillGoblin(const std::string& part) { enemy_test::Strike(w, "E/Spine/Chest/" + part, 1000); }
    void PlayerDies() {
        enemy_test::Strike(w, "Hero/Body", 1000);
        ASSERT_TRUE(game::Player::Instance->isDead);
    }
    static int Wallet() { return game::ShopManager::Instance->GetCoin(); }
    static int Taps() { return static_cast<int>(Audio::Recording()->Plays("tap").size()); }

    TestWorld w;
};

TEST_F(EndScreens, ARunWithNoKillsOpensTheDefeatScreenTwoGameSecondsAfterDeathWithZeroes) {
    // The advertiser has nothing to show today.
    RewardBasedVideoAd& sdk = RewardBasedVideoAd::Instance();
    sdk.settings().failLoads = true;
    PlayerDies();
    w.Seconds(1.0);
    // The delay is game time: a stopped clock holds it.
    Time::SetTimeScale(0);
    w.Seconds(3.0);
    EXPECT_FALSE(Shown("Canvas/GameOver/Panel"));
    Time::SetTimeScale(1);
    w.Seconds(0.9);
    EXPECT_FALSE(Shown("Canvas/GameOver/Panel"));
    const int requests = sdk.loadRequests();
    w.Seconds(0.15);
    ASSERT_TRUE(Shown("Canvas/GameOver/Panel"));
    EXPECT_EQ(DefeatFigures(), (std::vector<std::string>{"Kills 0", "Headshots 0", "0"}));
    // No video loaded: the offer goes for good, and a load is asked for.
    EXPECT_FALSE(Shown("Canvas/GameOver/Panel/Card/Reward"));
    EXPECT_EQ(sdk.loadRequests(), requests + 1);
    // The panel opens with its animation and ends fully open.
    w.Seconds(0.5);
    EXPECT_FLOAT_EQ(w.Find("Canvas/GameOver/Panel")->transform.localScale().x, 1);
    // A video that loads later brings the offer back no more.
    sdk.settings().failLoads = false;
    w.Seconds(sdk.settings().loadDelay + 0.1);
    ASSERT_TRUE(game::AdsManager::Instance->Stat_RewardIsLoaded());
    EXPECT_FALSE(Shown("Canvas/GameOver/Panel/Card/Reward"));

    GameOver::Instance->RewardCoinX2();
    w.Seconds(sdk.settings().videoLength + 0.1);
    EXPECT_EQ(Wallet(), 0) << "doubling nothing pays nothing";
}

TEST_F(EndScreens, OneKillThenDeathShowsItAndAWatchedVideoPaysTheRunsCoinsOnceMore) {
    KillGoblin("Body");
    EXPECT_EQ(Wallet(), 100);
    EXPECT_EQ(Label("Canvas/Coins"), "100");
    PlayerDies();
    w.Seconds(2.1);
    EXPECT_EQ(DefeatFigures(), (std::vector<std::string>{"Kills 1", "Headshots 0", "100"}));
    ASSERT_TRUE(Shown("Canvas/GameOver/Panel/Card/Reward")) << "a video loaded meanwhile";
    w.Seconds(0.5);  // fully open

    Time::SetTimeScale(0.25f);
    const int taps = Taps();
    ui_test::Tap(w, "Canvas/GameOver/Panel/Card/Reward");
    RewardBasedVideoAd& sdk = RewardBasedVideoAd::Instance();
    ASSERT_TRUE(sdk.isShowing());
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(Taps(), taps + 1);
    // Pressed again while the video runs: nothing more to show, one more listener waits.
    GameOver::Instance->RewardCoinX2();
    w.Seconds(1);
    EXPECT_EQ(Wallet(), 100) << "nothing before the reward";

    w.Seconds(sdk.settings().videoLength);
    EXPECT_EQ(Wallet(), 200) << "one video pays the run's coins once";
    EXPECT_EQ(game::Data_LoaderController::GetInt("Coin"), 200);
    EXPECT_EQ(Label("Canvas/Coins"), "200");
    EXPECT_FALSE(Shown("Canvas/GameOver/Panel/Card/Reward"));
    EXPECT_EQ(Label("Canvas/GameOver/Panel/Card/Coins/Earnedcoin"), "100") << "the run's count stays";
    EXPECT_EQ(game::AdsManager::onRewardBasedVideoRewarded().Count(), 0u);
    ui_test::Tap(w, "VideoStandIn/Close");
    EXPECT_FALSE(sdk.isShowing());
    EXPECT_EQ(Wallet(), 200);
}

TEST_F(EndScreens, AVideoClosedEarlyWhileEnemiesKillTheFallenArcherAgainKeepsTheOffer) {
    KillGoblin("Body");
    PlayerDies();
    w.Seconds(2.6);
    ASSERT_TRUE(Shown("Canvas/GameOver/Panel/Card/Reward"));
    ui_test::Tap(w, "Canvas/GameOver/Panel/Card/Reward");
    RewardBasedVideoAd& sdk = RewardBasedVideoAd::Instance();
    ASSERT_TRUE(sdk.isShowing());
    // A viking reaching the body kills it again while the video runs: the screen does not open anew.
    game::Player::Instance->Dead(Vector3(-1, 0, 0), nullptr);  // the end of KillPlayer
    w.Seconds(2.5);
    ui_test::Tap(w, "VideoStandIn/Close");
    w.Seconds(sdk.settings().loadDelay + 0.1);
    EXPECT_EQ(Wallet(), 100) << "closed early: no reward";
    ASSERT_TRUE(Shown("Canvas/GameOver/Panel/Card/Reward")) << "the offer stays for a second try";
    ui_test::Tap(w, "Canvas/GameOver/Panel/Card/Reward");
    w.Seconds(sdk.settings().videoLength + 0.1);
    EXPECT_EQ(Wallet(), 200) << "the video watched to its end pays once, for both presses";
    EXPECT_FALSE(Shown("Canvas/GameOver/Panel/Card/Reward"));
}

TEST_F(EndScreens, StageCompleteCountsAHeadshotInBothAndContinueStartsANewRun) {
    game::SpawnManager::Instance->SetEnemiesLeft(2);
    KillGoblin("Head");
    EXPECT_EQ(game::SpawnManager::Instance->enemiesLeft(), 1);
    w.Seconds(RewardBasedVideoAd::Instance().settings().loadDelay + 0.1);  // the first video in
    const float scale = 0.5f;  // the screen leaves the time scale alone
    Time::SetTimeScale(scale);
    StageComplete::Instance->OpenStageComplete();
    EXPECT_TRUE(Shown("Canvas/StageComplete/Panel"));
    EXPECT_EQ(CompleteFigures(), (std::vector<std::string>{"Kills 1", "Headshots 1", "100"}));
    EXPECT_TRUE(Shown("Canvas/StageComplete/Panel/Card/Reward"));
    EXPECT_EQ(Time::timeScale(), scale);
    w.Seconds(0.5);  // fully open

    // Its reward: no tap, no change of time scale; a video closed early pays nothing.
    RewardBasedVideoAd& sdk = RewardBasedVideoAd::Instance();
    const int taps = Taps();
    ui_test::Tap(w, "Canvas/StageComplete/Panel/Card/Reward");
    ASSERT_TRUE(sdk.isShowing());
    ui_test::Tap(w, "VideoStandIn/Close");
    EXPECT_EQ(Wallet(), 100);
    EXPECT_TRUE(Shown("Canvas/StageComplete/Panel/Card/Reward"));
    w.Seconds(sdk.settings().loadDelay + 0.1);
    ui_test::Tap(w, "Canvas/StageComplete/Panel/Card/Reward");
    w.Seconds(sdk.settings().videoLength + 0.1);
    EXPECT_EQ(Wallet(), 200) << "paid once, by the watched video";
    EXPECT_FALSE(Shown("Canvas/StageComplete/Panel/Card/Reward"));
    ui_test::Tap(w, "VideoStandIn/Close");
    EXPECT_EQ(Taps(), taps);
    EXPECT_EQ(Time::timeScale(), scale);
    Time::SetTimeScale(1);

    w.Seconds(0.5);
    ui_test::Tap(w, "Canvas/StageComplete/Panel/Card/Continue");
    EXPECT_EQ(game::SpawnManager::Instance->enemiesLeft(), 0) << "the spawner goes on";
    const StatisticController& stats = *StatisticController::Instance;
    EXPECT_EQ(stats.GetKill() + stats.GetHeadShoot() + stats.GetCoin(), 0);
    w.Seconds(0.5);
    EXPECT_FALSE(Shown("Canvas/StageComplete/Panel")) << "closed by its animation";

    // The next defeat counts only what came after Continue.
    PlayerDies();
    w.Seconds(2.1);
    EXPECT_EQ(DefeatFigures(), (std::vector<std::string>{"Kills 0", "Headshots 0", "0"}));
}

TEST(EndScreenExits, RestartAndExitRunTheNextSceneAtFullSpeedWithATap) {
    struct Case {
        const char* button;
        const char* scene;
    };
    for (const Case& c : {Case{"Restart", "Goblin"}, Case{"Exit", "Menu"}}) {
        SCOPED_TRACE(c.button);
        TestWorld w;
        w.LoadScene("Goblin");
        w.Frames(2);
        GameOver::Instance->InvokeOpenGameOver();
        w.Seconds(0.5);
        Time::SetTimeScale(0);
        const GameOver* before = GameOver::Instance;
        ui_test::Tap(w, std::string("Level/Canvas/Screens/GameOver/Panel/Card/") + c.button);
        EXPECT_EQ(SceneManager::GetActiveSceneName(), c.scene);
        EXPECT_NE(GameOver::Instance.Get(), before);
        EXPECT_EQ(Time::timeScale(), 1);
        EXPECT_EQ(Audio::Recording()->Plays("tap").size(), 1u);
    }
}

}  // namespace
