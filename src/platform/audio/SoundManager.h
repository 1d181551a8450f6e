#pragma once
// The sound-manager package: one-shot effects on a shared source or on a given
// AudioSource, the looping background music, and the two mute switches.
//
//     SoundManager::PlaySound(clip);                       // default volume
//     SoundManager::PlaySound(clip, 0.5f);                 // volume 0.5
//     SoundManager::PlaySound(clip, 1, 1, 0.75f, source);  // on a source, 0.75 s later
//     SoundManager::PlayMusic(sceneMusic);                 // looping
//     SoundManager::MuteSounds(true); SoundManager::MuteMusic(false);
#include "platform/audio/AudioClip.h"

namespace platform {

class AudioSource;

class SoundManager {
public:
    // A one-shot effect at the default volume on the shared source.
    static void PlaySound(const AudioClipRef& clip);
    // A one-shot effect at `volume` (0..1) and `pitch`, after `delay` real seconds,
    // on `source` when given (the source's volume scales it; dropped if the source
    // is gone by then) or on the shared source. A delayed sound not yet started is
    // dropped by a scene load, as other free-standing calls are.
    static void PlaySound(const AudioClipRef& clip, float volume, float pitch = 1, float delay = 0,
                          AudioSource* source = nullptr);
    // Volume of effects played without one (1 unless set).
    static float defaultVolume();
    static void SetDefaultVolume(float volume);

    // Background music, looping unless told otherwise; replaces the music playing
    // (the same clip already playing goes on). Music survives scene loads.
    static void PlayMusic(const AudioClipRef& clip, bool loop = true, float volume = 1);
    static void StopMusic();

    // true mutes every sound effect (playing ones fall silent); false unmutes.
    static void MuteSounds(bool mute);
    // true silences the music; false lets it play again from its start.
    static void MuteMusic(bool mute);
    static bool soundsMuted();
    static bool musicMuted();
};

}  // namespace platform
