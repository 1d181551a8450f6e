// The WAV reader (sound clips of the data folder).
#include "FuzzSupport.h"

#include "platform/audio/WavReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::audio::WavData wav;
    std::string error;
    if (!platform::audio::ReadWav(std::string_view(reinterpret_cast<const char*>(data), size), wav, error)) return 0;
    // The channel test must come first, as it keeps the remainder from dividing by zero. With 2
    // channels, 6 samples pass and 5 do not.
    fuzz::Require(wav.channels > 0 && wav.samples.size() % static_cast<size_t>(wav.channels) == 0,
                  "a clip holds whole frames");
    return 0;
}
