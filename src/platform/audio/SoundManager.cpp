/*
 * Static front for the current world's Audio module. Effects pass through PlaySound to PlayNow, at
 * once or from a timer, and end up on the given source or on the shared one. Music and mute calls
 * go straight to the module. The only state kept here is the default volume.
 */
#include "platform/audio/SoundManager.h"

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scene/Engine.h"

#include <algorithm>

namespace platform {

namespace {
float gDefaultVolume = 1;
// Puts the default volume back to 1 whenever the engine runs its reset hooks.
[[maybe_unused]] const bool reset = Engine::AddResetHook([] { gDefaultVolume = 1; });

// For calls that cannot do their work without the module: logs an error and returns null.
// StopMusic and the mute queries skip it and stay quiet.
Audio* Need(const char* what) {
    Audio* a = Audio::Current();
    if (!a) Debug::LogError(std::string("SoundManager::") + what + ": no audio module in the running world");
    return a;
}

void PlayNow(const AudioClipRef& clip, float volume, float pitch, AudioSource* source) {
    if (source) {
        source->PlayOneShot(clip, volume, pitch);
        return;
    }
    if (Audio* a = Audio::Current()) {
        PlayRequest r;
        r.clip = clip;
        r.volume = volume;
        r.pitch = pitch;
        a->Start(r, nullptr);
    }
}
}  // namespace

void SoundManager::PlaySound(const AudioClipRef& clip) { PlaySound(clip, gDefaultVolume); }

void SoundManager::PlaySound(const AudioClipRef& clip, float volume, float pitch, float delay, AudioSource* source) {
    if (!clip || !Need("PlaySound")) return;
    if (delay <= 0) {
        PlayNow(clip, volume, pitch, source);
        return;
    }
    // Sound runs on real time; tied to the source, the call ends with it.
    Ref<AudioSource> ref(source);
    // Tells a source that has since been destroyed from one never given, as ref is empty in both
    // cases. Without it, a dead source's delayed sound would play on the shared source.
    const bool onSource = source != nullptr;
    World::Current().AddTimer(delay, true, [clip, volume, pitch, ref, onSource] {
        if (onSource && !ref) return;
        PlayNow(clip, volume, pitch, ref.Get());
    }, source);
}

float SoundManager::defaultVolume() { return gDefaultVolume; }
// Clamped when stored: 1.5 becomes 1.
void SoundManager::SetDefaultVolume(float volume) { gDefaultVolume = std::clamp(volume, 0.f, 1.f); }

void SoundManager::PlayMusic(const AudioClipRef& clip, bool loop, float volume) {
    if (Audio* a = Need("PlayMusic")) a->PlayMusic(clip, volume, loop);
}

void SoundManager::StopMusic() {
    if (Audio* a = Audio::Current()) a->StopMusic();
}

void SoundManager::MuteSounds(bool mute) {
    if (Audio* a = Need("MuteSounds")) a->SetEffectsMuted(mute);
}

void SoundManager::MuteMusic(bool mute) {
    if (Audio* a = Need("MuteMusic")) a->SetMusicMuted(mute);
}

bool SoundManager::soundsMuted() {
    Audio* a = Audio::Current();
    return a && a->effectsMuted();
}

bool SoundManager::musicMuted() {
    Audio* a = Audio::Current();
    return a && a->musicMuted();
}

}  // namespace platform
