// The stored sound switches, the settings panel's pictures, and scene music.
#include "economy/Data_LoaderController.h"
#include "flow/SettingManager.h"
#include "flow/SettingsController.h"
#include "platform/audio/Audio.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/audio/SoundManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace platform;
using game::Data_LoaderController;
using game::SettingManager;
using game::SettingsController;
using testing_support::TestWorld;

namespace {

// The holder and a panel whose four pictures are told apart by their files.
const char* kSettings = R"({"objects": [
  {"name": "Settings", "components": [{"type": "SettingManager"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Sound", "components": [{"type": "ScreenRect"}, {"type": "Image"}]},
    {"name": "Music", "components": [{"type": "ScreenRect"}, {"type": "Image"}]},
    {"name": "Panel", "components": [{"type": "SettingsController",
      "soundBtn": "Canvas/Sound", "soundOn": "@catalogue/icons/Bow_Wood.png", "soundOff": "@catalogue/icons/Bow_Dragon.png",
      "musicBtn": "Canvas/Music", "musicOn": "@catalogue/icons/Skin_Archer.png", "musicOff": "@catalogue/icons/Skin_Knight.png"}]}]}]})";

// Checks that the stored keys, the SettingManager flags, the SoundManager mutes and the panel's
// pictures agree, reading each separately. Building kSettings is enough to set the mutes, while
// the pictures are read after a frame has run. Changes then go through the SettingsController
// toggles, and the last test builds its own scene for the music. Picture returns the part of the
// sprite's path after the last slash, such as Bow_Wood.png, the whole path if it has no slash, or
// "none" without a sprite; the button and its Image must exist.
std::string Picture(TestWorld& w, const char* button) {
    const auto& sprite = w.Find(std::string("Canvas/") + button)->GetComponent<Image>()->sprite;
    if (!sprite) return "none";
    const std::string& p = sprite->path;
    return p.substr(p.rfind('/') + 1);
}

TEST(SoundSettings, AFreshInstallWritesBothSwitchesOnAndMutesNothing) {
    TestWorld w;
    // A new TestWorld must start without stored keys, or this would not be a first run.
    ASSERT_FALSE(Data_LoaderController::HasKey("Sound"));
    // Muting both first means the unmuted results below have to come from the switches and not
    // from the channels' earlier state.
    SoundManager::MuteSounds(true);  // whatever the channels were, the stored switches decide
    SoundManager::MuteMusic(true);
    ASSERT_EQ(w.Build(kSettings), "");
    w.Frames(1);
    // HasKey shows that the value was really written; GetBool alone could not tell a stored true
    // from a fallback.
    EXPECT_TRUE(Data_LoaderController::HasKey("Sound"));
    EXPECT_TRUE(Data_LoaderController::GetBool("Sound"));
    EXPECT_TRUE(Data_LoaderController::GetBool("Music"));
    EXPECT_TRUE(SettingManager::Instance->isSound);
    EXPECT_FALSE(SoundManager::soundsMuted());
    EXPECT_FALSE(SoundManager::musicMuted());
    EXPECT_EQ(Picture(w, "Sound"), "Bow_Wood.png");
    EXPECT_EQ(Picture(w, "Music"), "Skin_Archer.png");
}

TEST(SoundSettings, StoredSwitchesAreAppliedWhenTheHolderIsCreated) {
    struct Case {
        bool sound, music;
        const char* soundPicture;
        const char* musicPicture;
    };
    // The two switches are opposite in both cases, so mixing up the Sound and Music keys would
    // fail.
    for (const Case& c : {Case{false, true, "Bow_Dragon.png", "Skin_Archer.png"},
                          Case{true, false, "Bow_Wood.png", "Skin_Knight.png"}}) {
        SCOPED_TRACE(std::string("sound ") + (c.sound ? "on" : "off") + ", music " + (c.music ? "on" : "off"));
        TestWorld w;
        // The keys go in before Build because creating the holder applies them.
        Data_LoaderController::SetBool("Sound", c.sound);
        Data_LoaderController::SetBool("Music", c.music);
        ASSERT_EQ(w.Build(kSettings), "");
        // Applied before any frame: a sound of the scene's first frame already obeys it.
        EXPECT_EQ(SoundManager::soundsMuted(), !c.sound);
        EXPECT_EQ(SoundManager::musicMuted(), !c.music);
        EXPECT_EQ(SettingManager::Instance->isSound, c.sound);
        EXPECT_EQ(SettingManager::Instance->isMusic, c.music);
        w.Frames(1);
        EXPECT_EQ(Picture(w, "Sound"), c.soundPicture);
        EXPECT_EQ(Picture(w, "Music"), c.musicPicture);
    }
}

TEST(SoundSettings, EachToggleFlipsMutesStoresAndShowsItsPictureAndTwoRestore) {
    TestWorld w;
    ASSERT_EQ(w.Build(kSettings), "");
    w.Frames(1);
    SettingsController& panel = *w.Find("Canvas/Panel")->GetComponent<SettingsController>();

    // Both switches start on, so the first call stores false, mutes the sounds and shows
    // Bow_Dragon.png, and the second brings back true and Bow_Wood.png. The music's mute and
    // picture must stay as they were.
    panel.ToggleSound();
    EXPECT_FALSE(Data_LoaderController::GetBool("Sound"));
    EXPECT_TRUE(SoundManager::soundsMuted());
    EXPECT_FALSE(SoundManager::musicMuted());
    EXPECT_EQ(Picture(w, "Sound"), "Bow_Dragon.png");
    EXPECT_EQ(Picture(w, "Music"), "Skin_Archer.png");
    panel.ToggleSound();
    EXPECT_TRUE(Data_LoaderController::GetBool("Sound"));
    EXPECT_FALSE(SoundManager::soundsMuted());
    EXPECT_EQ(Picture(w, "Sound"), "Bow_Wood.png");

    // Sound is on again by now, so an unmuted sound channel shows that the music toggle touches
    // only its own.
    panel.ToggleMusic();
    EXPECT_FALSE(Data_LoaderController::GetBool("Music"));
    EXPECT_TRUE(SoundManager::musicMuted());
    EXPECT_FALSE(SoundManager::soundsMuted());
    EXPECT_EQ(Picture(w, "Music"), "Skin_Knight.png");
    panel.ToggleMusic();
    EXPECT_TRUE(Data_LoaderController::GetBool("Music"));
    // The toggle was called on the panel, yet the flag is read from the holder, so the two must
    // stay in step.
    EXPECT_TRUE(SettingManager::Instance->isMusic);
    EXPECT_FALSE(SoundManager::musicMuted());
}

TEST(SoundScene, TheScenesMusicStartsLoopingWhenTheSceneFirstRuns) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Music", "components": [{"type": "SoundScene", "sceneMusic": "@sounds/music_level.wav"}]}]})"),
              "");
    // Building the scene must not start the music; that waits for the first frame.
    EXPECT_TRUE(Audio::Recording()->Plays("music_level").empty());
    // Three frames and still one play: the music is started once, not again on each frame.
    w.Frames(3);
    const auto plays = Audio::Recording()->Plays("music_level");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_TRUE(plays[0].music);
    EXPECT_TRUE(plays[0].loop);
}

}  // namespace
