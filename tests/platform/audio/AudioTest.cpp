// Sound sources and the sound manager, as the recording backend hears them.
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/audio/SoundManager.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace platform;
using testing_support::TestWorld;
using Action = AudioRecord::Action;

namespace {

// `seconds` of silence at 1000 samples a second.
AudioClipRef Clip(const std::string& name, float seconds) {
    // The vector is filled with zeros, and its size sets the clip's length: 0.5 seconds gives 500
    // samples.
    return AudioClip::Create(name, 1000, 1, std::vector<int16_t>(static_cast<size_t>(seconds * 1000)));
}

// Googletest makes a new fixture object for each test, so each starts with its own world. Tests
// that loop over cases share one world and clear the record between rounds.
class AudioTest : public ::testing::Test {
protected:
    TestWorld w;
    RecordingAudioBackend& rec() {
        RecordingAudioBackend* r = Audio::Recording();
        EXPECT_TRUE(r) << "a headless world records its sound";
        return *r;
    }
    // The clip may be left out for sources that play nothing but one-shots, which bring their own.
    AudioSource* Source(const std::string& name, AudioClipRef clip = nullptr) {
        AudioSource* s = w.world().CreateObject(name)->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        return s;
    }
    // Counts records by action and clip name, so tests give different names to the sounds they
    // need to tell apart.
    size_t Count(Action a, const std::string& clip) {
        size_t n = 0;
        for (const AudioRecord& r : rec().records())
            if (r.action == a && r.clip == clip) ++n;
        return n;
    }
};

TEST_F(AudioTest, SourcePlaysWithItsSettingsForTheClipLengthAtItsPitch) {
    for (float pitch : {1.f, 2.f, 0.5f}) {
        SCOPED_TRACE(pitch);
        // The world and earlier sources remain from round to round, so the record is emptied for
        // the check of exactly one play.
        rec().Clear();
        AudioSource* s = Source("Horse", Clip("gallop", 0.6f));
        s->volume = 0.8f;
        s->pitch = pitch;
        w.Frames(1);
        // Taken right before Play with no frame between, which is why the recorded time can be
        // compared for equality.
        const double started = Time::realtimeSinceStartup();
        s->Play();
        ASSERT_EQ(rec().Plays().size(), 1u);
        const AudioRecord r = rec().Plays()[0];
        EXPECT_EQ(r.clip, "gallop");
        EXPECT_EQ(r.source, "Horse");
        EXPECT_FLOAT_EQ(r.volume, 0.8f);
        EXPECT_FLOAT_EQ(r.pitch, pitch);
        EXPECT_FALSE(r.loop);
        EXPECT_FALSE(r.music);
        EXPECT_DOUBLE_EQ(r.time, started);
        // A higher pitch plays faster: the 0.6 second clip lasts 0.3 seconds at pitch 2 and 1.2 at
        // 0.5. The checks fall at 0.9 and 1.1 of that length, a margin on both sides of the end.
        const double length = 0.6 / pitch;
        w.Seconds(length * 0.9);
        EXPECT_TRUE(s->isPlaying());
        w.Seconds(length * 0.2);
        EXPECT_FALSE(s->isPlaying());
    }
    // A looping clip plays on until stopped.
    AudioSource* loop = Source("Loop", Clip("hum", 0.2f));
    loop->loop = true;
    loop->Play();
    // Five times the clip's 0.2 seconds, so a sound that did not loop would be long over.
    w.Seconds(1);
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_TRUE(rec().Plays("hum").back().loop);
}

// Each way of ending a source must stop both its own looping clip and a one-shot it started, and
// must record each stop once.
TEST_F(AudioTest, SourceFallsSilentWhenStoppedDestroyedOrHidden) {
    struct Case {
        const char* name;
        std::function<void(AudioSource&)> end;
    };
    const std::vector<Case> cases = {
        {"Stop", [](AudioSource& s) { s.Stop(); }},
        {"source destroyed", [](AudioSource& s) { Destroy(&s); }},
        {"object destroyed", [](AudioSource& s) { Destroy(&s.gameObject()); }},
        {"object hidden", [](AudioSource& s) { s.gameObject().SetActive(false); }},
        {"parent hidden", [](AudioSource& s) { s.transform().parent()->gameObject().SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec().Clear();
        GameObject* parent = w.world().CreateObject("Rider");
        AudioSource* s = Source("Horse", Clip("gallop", 5));
        // The horse is placed under a rider so that the last case can hide the parent while the
        // source's own object stays switched on.
        s->transform().SetParent(&parent->transform);
        s->loop = true;
        s->Play();
        s->PlayOneShot(Clip("neigh", 5));
        ASSERT_EQ(rec().Plays().size(), 2u);
        // Two of the cases destroy the source, after which the plain pointer must not be used. The
        // Ref tests false then, and the isPlaying check is skipped.
        Ref<AudioSource> ref(s);
        c.end(*s);
        // The stops are looked for after one frame, which gives destroying and hiding time to take
        // effect.
        w.Frames(1);
        EXPECT_EQ(Count(Action::Stop, "gallop"), 1u);
        EXPECT_EQ(Count(Action::Stop, "neigh"), 1u);
        if (ref) {
            EXPECT_FALSE(ref->isPlaying());
        }
        // More frames follow to show that a stopped voice is not stopped again while the source
        // remains silent.
        w.Seconds(0.2);
        EXPECT_EQ(rec().Of(Action::Stop).size(), 2u) << "stopped once";
    }
}

TEST_F(AudioTest, OneShotsScaleTheSourceVolumeAndFollowItsChanges) {
    AudioSource* s = Source("Horse");
    s->volume = 0.5f;
    w.Frames(1);
    s->PlayOneShot(Clip("gallop", 5), 0.5f);
    s->PlayOneShot(Clip("step", 5));
    // The one-shot's scale multiplies the source volume: 0.5 × 0.5 = 0.25. Without a scale the
    // source volume is used as it is.
    EXPECT_FLOAT_EQ(rec().Plays("gallop")[0].volume, 0.25f);
    EXPECT_FLOAT_EQ(rec().Plays("step")[0].volume, 0.5f);
    s->volume = 1;
    w.Frames(1);
    auto changes = rec().Of(Action::Volume);
    // One change for each of the two voices, in the order they were started. Each keeps its own
    // scale, so a source volume of 1 gives 0.5 and 1.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_FLOAT_EQ(changes[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(changes[1].volume, 1.f);
    s->mute = true;
    w.Frames(1);
    changes = rec().Of(Action::Volume);
    // The record adds up: two changes from before and two from muting.
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[2].volume, 0);
    EXPECT_EQ(changes[3].volume, 0);
    EXPECT_TRUE(s->isPlaying()) << "a muted source goes on playing";
}

TEST_F(AudioTest, PauseHoldsTheSoundWhereItIs) {
    AudioSource* s = Source("Boss", Clip("warn", 0.5f));
    s->Play();
    // The clip is 0.5 seconds long. 0.2 are heard before the pause, 0.25 after it make 0.45, still
    // playing, and another 0.1 make 0.55, past the end.
    w.Seconds(0.2);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    w.Seconds(1);  // paused time does not count against the clip
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    w.Seconds(0.25);
    EXPECT_TRUE(s->isPlaying());
    w.Seconds(0.1);
    EXPECT_FALSE(s->isPlaying());
    ASSERT_EQ(rec().Of(Action::Pause).size(), 1u);
    ASSERT_EQ(rec().Of(Action::Resume).size(), 1u);
    EXPECT_EQ(rec().Of(Action::Resume)[0].clip, "warn");
    // The records are stamped as they happen, so the gap between them is the paused second, give
    // or take one frame.
    EXPECT_NEAR(rec().Of(Action::Resume)[0].time - rec().Of(Action::Pause)[0].time, 1, 1.0 / 60);
}

TEST_F(AudioTest, PlayOnAwakePlaysOncePerShowing) {
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "Shown", "components": [{"type": "AudioSource", "clip": "@sounds/gallop.wav", "playOnAwake": true, "volume": 0.5}]},
        {"name": "Hidden", "active": false,
         "components": [{"type": "AudioSource", "clip": "@sounds/steps.wav", "playOnAwake": true}]},
        {"name": "Quiet", "components": [{"type": "AudioSource", "clip": "@sounds/tap.wav"}]}
    ]})"), "");
    // The shown source has already played when Build returns. The hidden one has not.
    EXPECT_EQ(Count(Action::Play, "gallop"), 1u);
    EXPECT_FLOAT_EQ(rec().Plays("gallop")[0].volume, 0.5f);
    EXPECT_EQ(Count(Action::Play, "steps"), 0u);
    w.Find("Hidden")->SetActive(true);
    EXPECT_EQ(Count(Action::Play, "steps"), 1u) << "first shown: created and played once";
    // Hiding and showing again is a new showing, so the clip is played a second time.
    w.Find("Shown")->SetActive(false);
    w.Find("Shown")->SetActive(true);
    EXPECT_EQ(Count(Action::Play, "gallop"), 2u);
    // Has a clip but no playOnAwake, so it waits for a call to Play.
    EXPECT_EQ(Count(Action::Play, "tap"), 0u);
}

TEST_F(AudioTest, SoundManagerPlaysEffectsAtTheGivenOrDefaultVolume) {
    AudioClipRef twang = Clip("twang", 0.3f);
    // Comes before SetDefaultVolume on purpose, to record the volume used when nothing has been
    // set, which is 1.
    SoundManager::PlaySound(twang);
    SoundManager::PlaySound(twang, 0.5f, 1.5f);
    SoundManager::SetDefaultVolume(0.7f);
    SoundManager::PlaySound(twang);
    const auto plays = rec().Plays("twang");
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_FLOAT_EQ(plays[0].volume, 1.f);
    EXPECT_FLOAT_EQ(plays[1].volume, 0.5f);
    EXPECT_FLOAT_EQ(plays[1].pitch, 1.5f);
    EXPECT_FLOAT_EQ(plays[2].volume, 0.7f);
    for (const AudioRecord& r : plays) {
        EXPECT_EQ(r.source, "") << "the shared source";
        EXPECT_FALSE(r.loop);
        EXPECT_FALSE(r.music);
    }
}

// Hours of headless play: the record keeps the latest sounds, not all of them.
TEST_F(AudioTest, TheRecordOfALongRunKeepsItsLatestSoundsOnly) {
    AudioClipRef twang = Clip("twang", 0.01f), thud = Clip("thud", 0.01f);
    // Far more sounds than the record may hold, so it must have dropped old ones by the end.
    const size_t plays = 5 * RecordingAudioBackend::kKeep;
    for (size_t i = 0; i < plays; ++i) {
        // The last sound alone is a thud, which lets the check below tell the newest record from
        // the rest.
        SoundManager::PlaySound(i + 1 == plays ? thud : twang);
        if (i % 64 == 0) w.Frames(1);  // voices run out and leave the mixer
    }
    // The size may lie anywhere from kKeep to twice that, which leaves the backend free to drop
    // old records in batches.
    EXPECT_LE(rec().records().size(), 2 * RecordingAudioBackend::kKeep);
    EXPECT_GE(rec().records().size(), RecordingAudioBackend::kKeep);
    ASSERT_FALSE(rec().records().empty());
    EXPECT_EQ(rec().records().back().clip, "thud") << "the newest is kept";
}

TEST_F(AudioTest, DelayedOneShotsWaitRealTimeAndEndWithTheirSource) {
    AudioClipRef spawn = Clip("spawn", 1);
    AudioSource* boss = Source("Boss");
    AudioSource* gone = Source("Gone");
    Time::SetTimeScale(0);  // paused: sound delays still run out
    // The fourth argument is the delay in seconds, the fifth the source to play from. Without a
    // source the shared one is used, recorded with an empty name.
    SoundManager::PlaySound(spawn, 0.5f, 1, 0.75f);
    SoundManager::PlaySound(spawn, 1, 1, 0.75f, boss);
    SoundManager::PlaySound(spawn, 1, 1, 0.75f, gone);
    // Destroyed while its sound is still waiting. That sound must vanish with it, so two plays are
    // expected from three calls.
    Destroy(&gone->gameObject());
    // 0.7 seconds is short of the 0.75 delay, and the further 0.1 goes past it.
    w.Seconds(0.7);
    EXPECT_TRUE(rec().Plays().empty());
    w.Seconds(0.1);
    const auto plays = rec().Plays("spawn");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].source, "");
    EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
    EXPECT_NEAR(plays[0].time, 0.75, 1.0 / 60);
    EXPECT_EQ(plays[1].source, "Boss");
    // A delayed sound still waiting when the scene changes belongs to the old scene.
    Time::SetTimeScale(1);
    SoundManager::PlaySound(spawn, 1, 1, 0.5f);
    w.LoadScene("Init");
    // Twice the half-second delay, so the sound would have been heard by now if the scene change
    // had not dropped it.
    w.Seconds(1);
    EXPECT_EQ(rec().Plays("spawn").size(), 2u);
}

// Muting stops the voices, yet each source still reports what it would be doing, so code that asks
// isPlaying takes the same path with sound on or off.
TEST_F(AudioTest, MutingEffectsSilencesThemWithoutChangingGameState) {
    AudioSource* loop = Source("Horse", Clip("gallop", 0.5f));
    loop->loop = true;
    loop->Play();
    SoundManager::PlaySound(Clip("cheer", 5));
    SoundManager::MuteSounds(true);
    EXPECT_TRUE(SoundManager::soundsMuted());
    EXPECT_EQ(Count(Action::Stop, "gallop"), 1u);
    EXPECT_EQ(Count(Action::Stop, "cheer"), 1u);
    // Effects started while muted are not recorded as plays at all, whether they come from the
    // manager or from a source.
    SoundManager::PlaySound(Clip("tap", 0.1f));
    loop->PlayOneShot(Clip("neigh", 0.1f));
    EXPECT_EQ(Count(Action::Play, "tap"), 0u);
    EXPECT_EQ(Count(Action::Play, "neigh"), 0u);
    EXPECT_TRUE(loop->isPlaying()) << "game logic reads the same with sound off";
    // Stays well within the 5 second cheer, so its silence after unmuting is not just the clip
    // having run out.
    w.Seconds(0.5);
    SoundManager::MuteSounds(false);
    // The loop is started anew in the backend, which shows as a second Play record.
    EXPECT_EQ(Count(Action::Play, "gallop"), 2u) << "a looping sound comes back";
    EXPECT_EQ(Count(Action::Play, "cheer"), 1u) << "a one-shot stays silent";
    SoundManager::PlaySound(Clip("tap", 0.1f), 0.5f);
    ASSERT_EQ(Count(Action::Play, "tap"), 1u);
    EXPECT_FLOAT_EQ(rec().Plays("tap")[0].volume, 0.5f);
}

TEST_F(AudioTest, MusicLoopsSurvivesSceneLoadsAndMutingStopsAndResumesIt) {
    AudioClipRef menu = Clip("music_menu", 10), level = Clip("music_level", 10);
    SoundManager::PlayMusic(menu);
    ASSERT_EQ(Count(Action::Play, "music_menu"), 1u);
    EXPECT_TRUE(rec().Plays("music_menu")[0].loop);
    EXPECT_TRUE(rec().Plays("music_menu")[0].music);
    // Asking for the music already playing must not restart it, so a scene can call this without
    // checking first.
    SoundManager::PlayMusic(menu);
    EXPECT_EQ(Count(Action::Play, "music_menu"), 1u) << "the music already playing goes on";
    w.LoadScene("TestBoot");  // a scene that stays put (Init moves on to the menu)
    EXPECT_EQ(Count(Action::Stop, "music_menu"), 0u);
    SoundManager::MuteSounds(true);
    EXPECT_EQ(Count(Action::Stop, "music_menu"), 0u) << "the effects switch leaves music alone";
    SoundManager::MuteMusic(true);
    EXPECT_TRUE(SoundManager::musicMuted());
    EXPECT_EQ(Count(Action::Stop, "music_menu"), 1u);
    // The request is remembered without a sound, and it takes the place of the menu music.
    SoundManager::PlayMusic(level);  // a new scene's music while muted
    EXPECT_EQ(Count(Action::Play, "music_level"), 0u);
    w.Seconds(12);  // longer than the clip: looping music does not run out
    // Unmuting starts the music asked for last. The menu count stays at 1, since that music was
    // replaced while muted.
    SoundManager::MuteMusic(false);
    EXPECT_EQ(Count(Action::Play, "music_level"), 1u);
    EXPECT_EQ(Count(Action::Play, "music_menu"), 1u);
    SoundManager::StopMusic();
    EXPECT_EQ(Count(Action::Stop, "music_level"), 1u);
}

}  // namespace
