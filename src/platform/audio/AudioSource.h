#pragma once
// A sound source on an object: its own clip played, looped or stopped, and
// one-shots layered on it. Its sounds end when it is destroyed or its object
// hidden; playOnAwake plays the clip each time the object is shown.
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace platform {

class AudioSource : public Component {
public:
    // The clip of Play().
    AudioClipRef clip;
    // 0..1; one-shots play at volume × their own scale. Changes reach playing sounds.
    float volume = 1;
    // Playback rate; clamped to [0.05, 3] when a sound starts.
    float pitch = 1;
    // Play() repeats the clip until Stop().
    bool loop = false;
    // Silences the source without stopping it.
    bool mute = false;
    // Plays the clip when the object is first shown, and each time it is shown again.
    bool playOnAwake = false;

    // Starts the clip from its beginning (restarts it if it plays).
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    // Holds every sound of this source where it is; UnPause goes on from there.
    void Pause();
    void UnPause();
    // Plays `oneShot` once over whatever plays, at volume × volumeScale.
    void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1);
    // The same with a pitch of its own (the sound manager's one-shots).
    void PlayOneShot(const AudioClipRef& oneShot, float volumeScale, float oneShotPitch);
    // A sound of this source is playing (by clip length and pitch, in real time); paused ones do not count.
    bool isPlaying() const;

    void OnCreate() override;
    void OnUpdate() override;

private:
    friend class Audio;
    // The object was shown (again): playOnAwake plays once per showing.
    void Shown();
    void Hidden() { awakeDone_ = false; }
    float Effective() const { return mute ? 0.f : volume; }
    VoiceId voice_ = 0;         // the clip of Play()
    float appliedVolume_ = 1;   // the volume playing sounds were last given
    bool awakeDone_ = false;    // playOnAwake has run for this showing
};

}  // namespace platform
