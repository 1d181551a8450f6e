#pragma once
// The window's backend on SDL2_mixer. The device opens on the first sound; a
// machine without one stays silent (one warning) and the game goes on. Clips
// become mixer chunks in the device's format, once per clip and pitch; effects
// take free channels, music has a channel of its own.
#include "platform/audio/AudioBackend.h"

#include <memory>

namespace platform {

class SdlMixerBackend : public AudioBackend {
public:
    SdlMixerBackend();
    ~SdlMixerBackend() override;

    void Play(VoiceId voice, const PlayRequest& request, double time) override;
    void Stop(VoiceId voice, double time) override;
    void SetVolume(VoiceId voice, float volume, double time) override;
    void Pause(VoiceId voice, double time) override;
    void Resume(VoiceId voice, double time) override;
    const char* Name() const override { return "sdl2-mixer"; }

    // Opens the device now if it is not open; false when there is none (silent from then on).
    bool Open();
    // The device is open and sounds are mixed.
    bool IsOpen() const;
    // The voice is still being mixed (false once it ended or was stopped).
    bool IsMixing(VoiceId voice) const;
    // Bytes of the converted chunk of `voice`, 0 if none (tests check the conversion).
    size_t ChunkBytes(VoiceId voice) const;
    // Device format: samples per second and channels (0 when closed).
    int deviceFrequency() const;
    int deviceChannels() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
