// The SDL2_mixer backend on SDL's dummy driver (mixes without a device), and
// on a machine with no device at all.
#include "platform/audio/AudioClip.h"
#include "platform/audio/SdlMixerBackend.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace platform;
using testing_support::TestWorld;

namespace {

// Builds a clip whose interleaved samples climb in steps of 600 from -15000 to 14400 and start
// over every 50 values, so they stay within 16 bits.
AudioClipRef Tone(int frequency, int channels, float seconds) {
    // The cast cuts seconds times frequency to whole frames before the channels multiply it, so a
    // stereo clip never ends on half a frame: 2 s at 44100 Hz in stereo gives 88200 frames and
    // 176400 samples.
    std::vector<int16_t> s(static_cast<size_t>(seconds * frequency) * channels);
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>((i % 50) * 600 - 15000);
    return AudioClip::Create("tone", frequency, channels, std::move(s));
}

TEST(SdlMixerBackend, WithoutADeviceItStaysSilentAndHarmless) {
    TestWorld w;  // captures the warning
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        // The inner scope destroys the backend before the variable is unset and the log is
        // counted, so a warning logged while closing would count too.
        SdlMixerBackend b;
        PlayRequest r;
        r.clip = Tone(22050, 1, 0.1f);
        b.Play(1, r, 0);
        b.SetVolume(1, 0.5f, 0);
        b.Pause(1, 0);
        b.Resume(1, 0);
        b.Stop(1, 0);
        // Open is not called here, and this second Play meets the same missing device, so the
        // count below shows that the failure is reported once and not again for each sound.
        b.Play(2, r, 0);
        EXPECT_FALSE(b.IsOpen());
        EXPECT_FALSE(b.IsMixing(1));
    }
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(w.CountLogged("no sound device"), 1) << "one warning, not one per sound";
}

TEST(SdlMixerBackend, ConvertsClipsToTheDeviceAndStopsVoices) {
    TestWorld w;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        SdlMixerBackend b;
        ASSERT_TRUE(b.Open()) << (w.logs().empty() ? "" : w.logs().back());
        // Expected sizes come from what the device reports, since it need not use the rate and
        // channels of any clip.
        const int rate = b.deviceFrequency(), channels = b.deviceChannels();
        ASSERT_GT(rate, 0);
        struct Case {
            int frequency, channels;
            float pitch;
        };
        VoiceId id = 1;
        for (const Case& c : {Case{22050, 1, 1}, Case{44100, 2, 1}, Case{8000, 1, 1}, Case{22050, 1, 2}}) {
            SCOPED_TRACE(std::to_string(c.frequency) + "/" + std::to_string(c.channels) + " pitch " + std::to_string(c.pitch));
            PlayRequest r;
            r.clip = Tone(c.frequency, c.channels, 2);
            r.pitch = c.pitch;
            b.Play(id, r, 0);
            EXPECT_TRUE(b.IsMixing(id));
            // Two seconds at the device's rate and channels, 16-bit; pitch 2 halves it.
            const double expected = 2.0 / c.pitch * rate * channels * 2;
            // On a 44100 Hz stereo device this is 352800 bytes, or 176400 at pitch 2. The one
            // percent leaves room for rounding in the rate conversion.
            EXPECT_NEAR(static_cast<double>(b.ChunkBytes(id)), expected, expected * 0.01);
            b.Stop(id, 0);
            EXPECT_FALSE(b.IsMixing(id));
            ++id;
        }
        // Music keeps its own channel while effects come and go.
        PlayRequest music;
        music.clip = Tone(22050, 1, 1);
        music.music = true;
        // Looping keeps the one-second clip from running out, so music that has stopped mixing
        // below would mean its channel was taken.
        music.loop = true;
        b.Play(100, music, 0);
        PlayRequest fx;
        fx.clip = Tone(22050, 1, 1);
        for (VoiceId v = 200; v < 240; ++v) b.Play(v, fx, 0);  // more than there are channels
        EXPECT_TRUE(b.IsMixing(100));
        // The first effect must survive the flood: a later one does not push out a voice that is
        // still playing.
        EXPECT_TRUE(b.IsMixing(200));
        EXPECT_FALSE(b.IsMixing(239)) << "with every effect channel busy a one-shot is dropped";
    }
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
