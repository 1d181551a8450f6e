// The WAV reader and clip assets: lengths, sample widening, and clear refusals.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/Asset.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace platform;
using testing_support::TestWorld;

namespace {

// Writes the lowest byte first whatever the byte order of the host, as WAV requires: 22050 is
// 0x5622 and becomes 22 56 00 00.
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
// The id must have at least four characters, as exactly four are copied. The declared size leaves
// out the padding byte that brings an odd body to an even length: a body of 7 bytes declares 7 and
// takes up 8.
std::string Chunk(const char* id, const std::string& body) {
    std::string s(id, 4);
    Put32(s, static_cast<uint32_t>(body.size()));
    s += body;
    if (body.size() % 2) s.push_back('\0');
    return s;
}
// Builds the 16-byte body of a format chunk. The byte rate and the frame size are derived from the
// other values, so they always agree with them: mono 16-bit at 22050 Hz gives 44100 bytes a second
// and 2 bytes a frame.
std::string Format(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits) {
    std::string f;
    Put16(f, format);
    Put16(f, channels);
    Put32(f, rate);
    Put32(f, rate * channels * bits / 8);
    Put16(f, static_cast<uint16_t>(channels * bits / 8));
    Put16(f, bits);
    return f;
}
std::string Riff(const std::string& chunks) {
    std::string s = "RIFF";
    // The size counts the four letters of WAVE and the chunks, but not the eight bytes of the RIFF
    // id and the size itself.
    Put32(s, static_cast<uint32_t>(4 + chunks.size()));
    return s + "WAVE" + chunks;
}
// A file of `frames` frames whose samples count up from 0 (bytes wrap).
std::string Wav(uint16_t channels, uint32_t rate, uint16_t bits, size_t frames, const std::string& before = "") {
    std::string data;
    // The bound is in bytes, not samples: two mono 16-bit frames give the four bytes 00 01 02 03.
    for (size_t i = 0; i < frames * channels * bits / 8; ++i) data.push_back(static_cast<char>(i & 0xFF));
    return Riff(Chunk("fmt ", Format(1, channels, rate, bits)) + before + Chunk("data", data));
}

TEST(Wav, ReadsLengthChannelsAndSamples) {
    struct Case {
        const char* name;
        std::string bytes;
        int frequency, channels;
        int frames;
        float length;
    };
    // The expected length is frames divided by rate, with channels left out: 4410 stereo frames
    // hold 8820 samples but last 4410 / 44100 = 0.1 s.
    const std::vector<Case> cases = {
        {"mono 16-bit", Wav(1, 22050, 16, 11025), 22050, 1, 11025, 0.5f},
        {"stereo 16-bit", Wav(2, 44100, 16, 4410), 44100, 2, 4410, 0.1f},
        {"mono 8-bit", Wav(1, 8000, 8, 16000), 8000, 1, 16000, 2.0f},
        // Unknown chunks (odd-sized, so padded) before the data are skipped.
        {"with a LIST chunk", Wav(1, 22050, 16, 2205, Chunk("LIST", "INFOabc")), 22050, 1, 2205, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto clip = AudioClip::FromWav(c.bytes, c.name, error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->frequency, c.frequency);
        EXPECT_EQ(clip->channels, c.channels);
        // Despite its name, sampleCount is held against frames, so a stereo pair counts once.
        EXPECT_EQ(clip->sampleCount(), c.frames);
        EXPECT_FLOAT_EQ(clip->length(), c.length);
    }
}

TEST(Wav, WidensSamplesToSigned16Bits) {
    std::string error;
    // 16-bit little-endian: bytes 00 01 -> 0x0100, 02 03 -> 0x0302; 8-bit unsigned around 128.
    auto wide = AudioClip::FromWav(Wav(1, 8000, 16, 2), "w", error);
    ASSERT_TRUE(wide) << error;
    EXPECT_EQ(wide->samples, (std::vector<int16_t>{0x0100, 0x0302}));
    // The braces build the string byte by byte, which keeps the leading zero; a plain literal
    // would end there. Three bytes are an odd size, so Chunk adds a padding byte that must not
    // turn up as a fourth sample.
    std::string data = {'\x00', '\x80', '\xFF'};
    auto narrow = AudioClip::FromWav(Riff(Chunk("fmt ", Format(1, 1, 8000, 8)) + Chunk("data", data)), "n", error);
    ASSERT_TRUE(narrow) << error;
    // Each byte becomes (b - 128) * 256: 0 gives -32768, 128 gives 0 and 255 gives 127 * 256 =
    // 32512, so the top of the 16-bit range is not reached.
    EXPECT_EQ(narrow->samples, (std::vector<int16_t>{-32768, 0, 32512}));
}

TEST(Wav, RefusesBadFilesWithAClearMessage) {
    // 1000 mono 16-bit frames make 2000 bytes of data, the last thing in the file, so cutting 100
    // bytes off the end leaves the 1900 that the truncated case expects.
    const std::string good = Wav(1, 22050, 16, 1000);
    std::string noData = Riff(Chunk("fmt ", Format(1, 1, 22050, 16)));
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // Each case breaks one thing and expects words that tell it from the others. The cut at 20
    // bytes keeps the 12-byte RIFF header and the 8-byte head of the format chunk, so that chunk
    // declares 16 bytes and none follow.
    const std::vector<Case> cases = {
        {"truncated", good.substr(0, good.size() - 100), "truncated: the data chunk declares 2000 bytes but only 1900 follow"},
        {"empty", "", "not a WAV file"},
        {"text", "hello, this is not a sound at all", "not a WAV file"},
        {"float samples", Riff(Chunk("fmt ", Format(3, 1, 22050, 32)) + Chunk("data", "abcd")), "only PCM"},
        {"24-bit", Riff(Chunk("fmt ", Format(1, 1, 22050, 24)) + Chunk("data", "abc")), "only 8 and 16"},
        {"six channels", Riff(Chunk("fmt ", Format(1, 6, 22050, 16)) + Chunk("data", "")), "only mono and stereo"},
        {"data first", Riff(Chunk("data", "ab") + Chunk("fmt ", Format(1, 1, 22050, 16))), "before any format chunk"},
        {"no data", noData, "no data chunk"},
        {"header cut in the format", good.substr(0, 20), "truncated"},
        {"zero rate", Riff(Chunk("fmt ", Format(1, 1, 0, 16)) + Chunk("data", "ab")), "sample rate 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(AudioClip::FromWav(c.bytes, "bad.wav", error));
        // Only a part of the message is matched, so the rest of its wording may change freely.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(error.rfind("bad.wav: ", 0), 0u) << "the message names the file: " << error;
    }
}

TEST(Wav, GameClipsLoadThroughDataReferences) {
    TestWorld w;
    std::string error;
    auto thud = AudioClip::Load("@sounds/thud.wav", error);
    ASSERT_TRUE(thud) << error;
    // The name is the file name without folder and extension, while the reference is kept as it
    // was written.
    EXPECT_EQ(thud->name, "thud");
    EXPECT_EQ(thud->ref, "@sounds/thud.wav");
    EXPECT_EQ(thud->channels, 1);
    EXPECT_EQ(thud->frequency, 22050);
    EXPECT_GT(thud->length(), 0.1f);
    EXPECT_EQ(AudioClip::Load("@sounds/thud.wav", error), thud) << "loaded once, then cached";
    auto music = AudioClip::Load("@sounds/music_menu.wav", error);
    ASSERT_TRUE(music) << error;
    // The bounds are loose, so the menu music can be edited without touching this test as long as
    // it lasts 8 to 15 seconds.
    EXPECT_GE(music->length(), 8.f);
    EXPECT_LE(music->length(), 15.f);

    // A missing file gives an empty clip and a message naming the file, so callers have to check
    // the result before using it.
    EXPECT_FALSE(AudioClip::Load("@sounds/none.wav", error));
    EXPECT_NE(error.find("none.wav"), std::string::npos) << error;
    EXPECT_FALSE(AudioClip::Load("@../secret.wav", error)) << "data references stay inside the data folder";
    // A scene naming a missing clip fails its load with the object and field named.
    const std::string message = w.Build(R"({"objects": [
        {"name": "Horse", "components": [{"type": "AudioSource", "clip": "@sounds/none.wav"}]}]})", "horse.json");
    // Build returns its error text, so all three parts have to stand in the one message.
    EXPECT_NE(message.find("horse.json"), std::string::npos) << message;
    EXPECT_NE(message.find("clip"), std::string::npos) << message;
    EXPECT_NE(message.find("none.wav"), std::string::npos) << message;
}

}  // namespace
