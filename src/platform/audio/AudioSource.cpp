/*
 * Turns a source's fields into calls on the current Audio module, and does nothing when there is
 * none. Play and PlayOneShot build a request and pass the source's own volume beside it, so
 * OnUpdate can rescale sounds already started. OnCreate and Shown both serve playOnAwake, and
 * awakeDone_ keeps them from playing it twice in one showing.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/data/Registry.h"

namespace platform {

ARCHERY_KIND(AudioSource) {
    kind.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("mute", &AudioSource::mute)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Op("Play", &AudioSource::Play)
        .Op("Stop", &AudioSource::Stop)
        .Op("Pause", &AudioSource::Pause)
        .Op("UnPause", &AudioSource::UnPause);
}

namespace {
PlayRequest RequestFor(const AudioSource& s, const AudioClipRef& clip, float volume, float pitch, bool loop) {
    PlayRequest r;
    r.clip = clip;
    r.source = s.gameObject().Path();
    r.volume = volume;
    r.pitch = pitch;
    r.loop = loop;
    return r;
}
}  // namespace

// The request carries volume 1, because Effective() is handed over separately as the source's
// share.
void AudioSource::Play() {
    Audio* a = Audio::Current();
    if (!a || !clip || !Alive() || !gameObject().activeInHierarchy()) return;
    // Stops only the voice of the previous Play(), so a restart leaves one-shots sounding.
    if (voice_) a->Stop(voice_);
    voice_ = a->Start(RequestFor(*this, clip, 1, pitch, loop), this, Effective());
}

void AudioSource::Stop() {
    if (Audio* a = Audio::Current()) a->StopOwnedBy(*this);
    voice_ = 0;
}

void AudioSource::Pause() {
    if (Audio* a = Audio::Current()) a->PauseOwnedBy(*this);
}

void AudioSource::UnPause() {
    if (Audio* a = Audio::Current()) a->ResumeOwnedBy(*this);
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) { PlayOneShot(oneShot, volumeScale, pitch); }

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale, float oneShotPitch) {
    Audio* a = Audio::Current();
    if (!a || !oneShot || !Alive() || !gameObject().activeInHierarchy()) return;
    // Its share of the source's volume; later volume changes rescale it.
    a->Start(RequestFor(*this, oneShot, volumeScale, oneShotPitch, false), this, Effective());
}

bool AudioSource::isPlaying() const {
    Audio* a = Audio::Current();
    return a && a->AnySounding(*this);
}

void AudioSource::OnCreate() {
    // Play() below starts at this same volume, so the first OnUpdate sends nothing unless volume
    // or mute changed.
    appliedVolume_ = Effective();
    awakeDone_ = true;
    if (playOnAwake) Play();
}

void AudioSource::Shown() {
    if (awakeDone_) return;
    awakeDone_ = true;
    if (playOnAwake) Play();
}

void AudioSource::OnUpdate() {
    // Volume and mute are plain fields: changes reach the playing sounds here, once a frame.
    const float v = Effective();
    // Muting a source at volume 0.5 makes v 0, which is sent once; unmuting sends 0.5 again.
    if (v == appliedVolume_) return;
    appliedVolume_ = v;
    if (Audio* a = Audio::Current()) a->ScaleVolumeOwnedBy(*this, v);
}

}  // namespace platform
