// The sound facade: variant choice, every effect at its volume, and the first copy winning.
#include "flow/SoundController.h"

#include "platform/audio/Audio.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/audio/SoundManager.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using game::SoundController;
using testing_support::TestWorld;

namespace {

// Builds small scenes with a SoundController from JSON, calls its play methods and reads back what
// the recording audio backend received. Clips writes the JSON lists, so Clips(2, "pain") gives
// pain1.wav and pain2.wav under @sounds/, and Played returns the bare names such as pain1. Calls
// go through SoundController::Instance, which is usable as soon as Build returns, without a frame.
// The tests count on a new TestWorld starting with an empty recording.
std::string Clips(int n, const char* stem) {
    std::string out = "[";
    for (int i = 1; i <= n; ++i) out += std::string(i > 1 ? ", " : "") + "\"@sounds/" + stem + std::to_string(i) + ".wav\"";
    return out + "]";
}

// Clip names played since the last clear.
std::vector<std::string> Played() {
    std::vector<std::string> out;
    for (const AudioRecord& r : Audio::Recording()->Plays()) out.push_back(r.clip);
    return out;
}

TEST(SoundVariants, NeverTheFirstClipFirstAndNeverTheSameTwiceInARow) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Sound", "components": [{"type": "SoundController", "Hahaha": )" +
                      Clips(3, "laugh") + "}]}]}"),
              "");
    // Sixty plays give a varying choice ample room to reach all three clips. A controller that
    // only swapped between two of them would pass the no-repeat check but fail the last loop.
    for (int i = 0; i < 60; ++i) SoundController::Instance->PlayHaha();
    const auto played = Played();
    ASSERT_EQ(played.size(), 60u);
    EXPECT_NE(played[0], "laugh1");
    int distinct[3] = {0, 0, 0};
    for (size_t i = 0; i < played.size(); ++i) {
        if (i > 0) {
            EXPECT_NE(played[i], played[i - 1]) << i;
        }
        // The last character is the clip number, so laugh3 counts in slot 2. This holds only for
        // single-digit numbers.
        distinct[played[i].back() - '1']++;
    }
    for (int d : distinct) EXPECT_GT(d, 0);
}

// With two clips the no-repeat rule leaves one choice each time, so the order is fixed. The volume
// and first-copy tests below rely on that to name the clip they expect.
TEST(SoundVariants, TwoClipsAlternateStartingWithTheSecond) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Sound", "components": [{"type": "SoundController", "Pains": )" +
                      Clips(2, "pain") + "}]}]}"),
              "");
    for (int i = 0; i < 6; ++i) SoundController::Instance->PlayPain();
    EXPECT_EQ(Played(), (std::vector<std::string>{"pain2", "pain1", "pain2", "pain1", "pain2", "pain1"}));
}

// With one clip there is no different one to pick, so the rule against repeats has to give way; a
// search for another clip would never end. An empty list adds no record, which is why only the two
// deaths remain.
TEST(SoundVariants, ShortListsPlayWhatTheyHaveWithoutHanging) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Sound", "components": [{"type": "SoundController", "Deads": )" +
                      Clips(1, "death") + "}]}]}"),
              "");
    SoundController::Instance->PlayDead();
    SoundController::Instance->PlayDead();
    SoundController::Instance->PlayPain();  // empty list
    EXPECT_EQ(Played(), (std::vector<std::string>{"death1", "death1"}));
}

TEST(SoundVolumes, EachEffectAtItsVolume) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Sound", "components": [{"type": "SoundController",
        "ArrowFly": "@sounds/whoosh.wav", "ArrowHit": "@sounds/thud.wav", "Victory": "@sounds/fanfare.wav",
        "Happy": "@sounds/cheer.wav", "SelectedEnemy": "@sounds/blip.wav", "Fatality": "@sounds/fatality.wav",
        "FatalityDestroyBoss": "@sounds/splat.wav", "PreFatality": "@sounds/dizzy.wav", "Tap": "@sounds/tap.wav",
        "RiderHorse": "@sounds/gallop.wav", "Pains": )" + Clips(2, "pain") + R"(, "Deads": )" + Clips(2, "death") +
                      R"(, "Hahaha": )" + Clips(2, "laugh") + "}]}]}"),
              "");
    SoundController& s = *SoundController::Instance;
    // Effects without a volume of their own follow the sound manager's default; the lists keep theirs.
    const float kDefault = 0.7f;
    // Set after Build, so the effects must pick up the default when they play. 0.7 differs from
    // the lists' 0.5, 0.8 and 1.0, so a volume taken from the wrong place shows up.
    SoundManager::SetDefaultVolume(kDefault);
    // Holds a pointer to a member function, so one loop can call every effect on the same
    // controller.
    struct Case {
        void (SoundController::*play)();
        const char* clip;
        float volume;
    };
    // Each list is played once, so its second clip is expected. PlayDead gives death2 right after
    // PlayPain gave pain2, which shows that each list remembers its own last clip; a shared memory
    // would give death1.
    for (const Case& c : {Case{&SoundController::PlayArrowFly, "whoosh", kDefault}, Case{&SoundController::PlayArrowHit, "thud", kDefault},
                          Case{&SoundController::PlayVictory, "fanfare", kDefault}, Case{&SoundController::PlayHappy, "cheer", kDefault},
                          Case{&SoundController::PlaySelectedEnemy, "blip", kDefault}, Case{&SoundController::PlayFatality, "fatality", kDefault},
                          Case{&SoundController::PlayFatalityDestroyBoss, "splat", kDefault},
                          Case{&SoundController::PlayPreFatality, "dizzy", kDefault}, Case{&SoundController::PlayTap, "tap", kDefault},
                          Case{&SoundController::PlayRiderHorse, "gallop", kDefault},
                          Case{&SoundController::PlayPain, "pain2", 0.5f}, Case{&SoundController::PlayDead, "death2", 0.8f},
                          Case{&SoundController::PlayHaha, "laugh2", 1.0f}}) {
        // Cleared for every case, so the single record below can only come from this call.
        Audio::Recording()->Clear();
        (s.*c.play)();
        const auto plays = Audio::Recording()->Plays();
        ASSERT_EQ(plays.size(), 1u) << c.clip;
        EXPECT_EQ(plays[0].clip, c.clip);
        EXPECT_FLOAT_EQ(plays[0].volume, c.volume) << c.clip;
    }
}

TEST(SoundController, TheFirstCopyWinsAndKeepsItsState) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "First", "components": [{"type": "SoundController", "Pains": )" +
                      Clips(2, "pain") + "}]}]}"),
              "");
    SoundController* first = SoundController::Instance.Get();
    first->PlayPain();  // pain2
    // The second copy has three pains instead of two, so taking over its list could also change
    // what plays next.
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Second", "components": [{"type": "SoundController", "Pains": )" +
                      Clips(3, "pain") + "}]}]}"),
              "");
    // The copy need not vanish inside Build; it is only looked for after a frame.
    w.Frames(1);
    EXPECT_EQ(SoundController::Instance.Get(), first);
    EXPECT_EQ(w.Find("Second"), nullptr);
    // After pain2 the first copy can only play pain1. A controller starting afresh would not,
    // since the first clip never comes first.
    SoundController::Instance->PlayPain();
    EXPECT_EQ(Played(), (std::vector<std::string>{"pain2", "pain1"}));
}

}  // namespace
