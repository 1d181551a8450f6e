#pragma once
// A sound clip: 16-bit samples kept in memory, read from a WAV file (PCM, 8 or
// 16 bits, mono or stereo). Referenced from data as "@sounds/twang.wav" and
// held by fields of type AudioClipRef.
#include "platform/data/Asset.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AudioClip : public data::Asset {
public:
    // File name without folder and extension ("twang").
    std::string name;
    // Samples per second of each channel.
    int frequency = 0;
    // 1 mono, 2 stereo.
    int channels = 0;
    // Interleaved signed 16-bit samples (8-bit files are widened).
    std::vector<int16_t> samples;

    // Samples per channel.
    int sampleCount() const { return channels > 0 ? static_cast<int>(samples.size() / channels) : 0; }
    // Seconds at pitch 1.
    float length() const { return frequency > 0 ? static_cast<float>(sampleCount()) / frequency : 0.f; }

    // The asset loader: reads and parses the file at `path`.
    static std::shared_ptr<const AudioClip> LoadAsset(const std::string& path, std::string& error);
    // Loads a data reference ("@sounds/twang.wav") through the asset cache.
    static std::shared_ptr<const AudioClip> Load(const std::string& ref, std::string& error);
    // Parses the bytes of a WAV file; `name` names it in messages.
    static std::shared_ptr<AudioClip> FromWav(const std::string& bytes, const std::string& name, std::string& error);
    // A clip made in code (tests, generated tones).
    static std::shared_ptr<AudioClip> Create(std::string name, int frequency, int channels, std::vector<int16_t> samples);
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace platform
