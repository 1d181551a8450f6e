#pragma once
// Where sound goes: the SDL2_mixer device in the window, a recording in
// headless runs and tests. The Audio module picks one at start-up and calls it
// with voices it numbers itself; a backend never decides what is heard.
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class AudioClip;

// One sound to start.
struct PlayRequest {
    std::shared_ptr<const AudioClip> clip;
    std::string source;  // path of the source's object; empty for the sound manager's shared source
    float volume = 1;    // 0..1
    float pitch = 1;     // playback rate, 1 = as recorded
    bool loop = false;
    bool music = false;  // the music channel, else a sound effect
};

// A playing sound, numbered by the Audio module from 1; 0 is none.
using VoiceId = uint32_t;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // `time`: real seconds since start, for the record.
    virtual void Play(VoiceId voice, const PlayRequest& request, double time) = 0;
    virtual void Stop(VoiceId voice, double time) = 0;
    virtual void SetVolume(VoiceId voice, float volume, double time) = 0;
    virtual void Pause(VoiceId voice, double time) = 0;
    virtual void Resume(VoiceId voice, double time) = 0;
    // "recording", "sdl2-mixer".
    virtual const char* Name() const = 0;
};

}  // namespace platform
