/*
 * Builds clips from WAV bytes or ready samples and loads them by data reference. Load checks the
 * reference, resolves it to a path and goes through the asset cache with LoadAsset as the loader,
 * which reads the file and hands its bytes to FromWav. A failure at any of these steps gives null.
 */
#include "platform/audio/AudioClip.h"

#include "platform/audio/WavReader.h"
#include "platform/data/DataDir.h"

#include <filesystem>
#include <typeindex>

namespace platform {

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::string& bytes, const std::string& name, std::string& error) {
    audio::WavData wav;
    std::string why;
    if (!audio::ReadWav(bytes, wav, why)) {
        error = name + ": " + why;
        return nullptr;
    }
    return Create(name, wav.frequency, wav.channels, std::move(wav.samples));
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int frequency, int channels, std::vector<int16_t> samples) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->frequency = frequency;
    clip->channels = channels;
    clip->samples = std::move(samples);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::LoadAsset(const std::string& path, std::string& error) {
    std::string bytes;
    if (!data::DataDir::ReadFile(path, bytes, error)) return nullptr;
    auto clip = FromWav(bytes, path, error);
    // The full path served as the name in parse errors; now it is cut to the stem, so
    // "sounds/twang.wav" becomes "twang".
    if (clip) clip->name = std::filesystem::path(path).stem().string();
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::Load(const std::string& ref, std::string& error) {
    // The size test also rejects a lone "@" and guards the ref[0] access.
    if (ref.size() < 2 || ref[0] != '@') {
        error = "expected a reference like \"@sounds/twang.wav\", found \"" + ref + "\"";
        return nullptr;
    }
    std::string path;
    if (!data::DataDir::Resolve(data::DataDir::Path(), ref.substr(1), path, error)) return nullptr;
    auto asset = data::LoadAssetCached(typeid(AudioClip), path, [&](std::string& err) -> std::shared_ptr<const data::Asset> {
        auto clip = LoadAsset(path, err);
        // The cast is legal because Create made the object non-const.
        if (clip) const_cast<AudioClip&>(*clip).ref = ref;
        return clip;
    }, error);
    return std::static_pointer_cast<const AudioClip>(asset);
}

}  // namespace platform
