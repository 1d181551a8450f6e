#pragma once
// Reads RIFF/WAVE bytes: PCM, 8 or 16 bits, mono or stereo. Every fault is a
// message (not a WAV file, truncated, unsupported encoding), never a crash.
#include <cstdint>
#include <string_view>
#include <string>
#include <vector>

namespace platform::audio {

struct WavData {
    int frequency = 0;
    int channels = 0;
    int bitsPerSample = 0;           // as stored in the file
    std::vector<int16_t> samples;    // interleaved, widened to 16 bits
};

// False with a message (without the file name) when the bytes are not a clip we can play.
bool ReadWav(std::string_view bytes, WavData& out, std::string& error);

}  // namespace platform::audio
