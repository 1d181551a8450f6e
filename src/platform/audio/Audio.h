#pragma once
// The audio module: every sounding voice, the effects and music switches, and
// the backend chosen at start-up (SDL2_mixer in the window, the recording in
// headless runs and tests). Voices run on real time: a paused game (time scale
// 0) still finishes its sounds. Game code uses AudioSource and SoundManager.
//
// A muted group keeps its voices' timing (AudioSource::isPlaying reads the same
// either way, so game logic never depends on the switches) but sends nothing
// to the backend; unmuting restarts the music and looping effects.
#include "platform/audio/AudioBackend.h"
#include "platform/core/Module.h"

#include <memory>
#include <vector>

namespace platform {

class AudioClip;
class Object;
class RecordingAudioBackend;

class Audio : public Module {
public:
    explicit Audio(std::unique_ptr<AudioBackend> backend);
    ~Audio() override;
    // The running world's module; null when there is none.
    static Audio* Current();
    // The recording backend of a headless world; null otherwise.
    static RecordingAudioBackend* Recording();
    AudioBackend& backend() { return *backend_; }

    // Starts a voice at request.volume × ownerVolume; with an owner it ends when
    // the owner is destroyed or hidden, and ScaleVolumeOwnedBy rescales its share.
    VoiceId Start(const PlayRequest& request, const Object* owner, float ownerVolume = 1);
    void Stop(VoiceId voice);
    void Pause(VoiceId voice);
    void Resume(VoiceId voice);
    void SetVolume(VoiceId voice, float volume);
    // Still sounding: started, not stopped, and within the clip's length at its pitch (or looping).
    bool IsSounding(VoiceId voice) const;
    // Any voice of this owner sounding and not paused.
    bool AnySounding(const Object& owner) const;
    // Every voice of this owner: stop, pause, resume, change volume (one-shots scale theirs).
    void StopOwnedBy(const Object& owner);
    void PauseOwnedBy(const Object& owner);
    void ResumeOwnedBy(const Object& owner);
    void ScaleVolumeOwnedBy(const Object& owner, float volume);

    void SetEffectsMuted(bool muted);
    bool effectsMuted() const { return effectsMuted_; }
    void SetMusicMuted(bool muted);
    bool musicMuted() const { return musicMuted_; }

    // The one music voice: a new clip replaces the old; the clip already playing goes on.
    void PlayMusic(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop);
    void StopMusic();
    const std::shared_ptr<const AudioClip>& music() const;

    // Forgets voices that ended.
    void EndOfFrame() override;
    void ComponentRemoved(Component& component) override;
    void ShownChanged(GameObject& object, bool shown) override;

private:
    struct Voice {
        VoiceId id = 0;
        PlayRequest request;
        bool hasOwner = false;
        uint32_t slot = 0, generation = 0;
        double started = 0;      // real time it began
        double pausedAt = -1;    // real time it was paused; < 0 when running
        double pausedFor = 0;    // real seconds spent paused
        float baseVolume = 1;    // one-shot share of an owner's volume
        bool audible = false;    // sent to the backend and not stopped there
    };
    double Now() const;
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    bool Ended(const Voice& v, double now) const;
    bool Muted(const Voice& v) const { return v.request.music ? musicMuted_ : effectsMuted_; }
    void Silence(Voice& v);
    void Sound(Voice& v);
    template <class Fn>
    void ForOwner(const Object& owner, Fn fn);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;
    VoiceId nextId_ = 1;
    VoiceId musicVoice_ = 0;
    std::shared_ptr<const AudioClip> music_;
    bool effectsMuted_ = false;
    bool musicMuted_ = false;
};

}  // namespace platform
