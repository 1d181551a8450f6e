/*
 * Keeps a list of numbered voices and works out from the real-time clock when each one is over,
 * without asking the backend. Start adds a voice, the calls by id or by owner change it, and
 * EndOfFrame drops those that ended or lost their owner. Sound and Silence are the only places
 * that start or stop a voice in the backend, and the audible flag they share decides whether later
 * pause, resume and volume calls are passed on. Muting therefore leaves the voice and its timing
 * in the list.
 */
#include "platform/audio/Audio.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/audio/SdlMixerBackend.h"
#include "platform/core/World.h"
#include "platform/scene/Engine.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
Audio* gCurrent = nullptr;

// After the tweens (600): a tween's callback may start a sound in the same frame.
[[maybe_unused]] const bool registered = Engine::AddModuleFactory(650, [](const EngineOptions& o) {
    std::unique_ptr<AudioBackend> backend;
    if (o.headless) backend = std::make_unique<RecordingAudioBackend>();
    else backend = std::make_unique<SdlMixerBackend>();
    return std::make_unique<Audio>(std::move(backend));
});
}  // namespace

Audio::Audio(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) { gCurrent = this; }

// The check keeps a module destroyed late from clearing the pointer of one constructed after it.
Audio::~Audio() {
    if (gCurrent == this) gCurrent = nullptr;
}

Audio* Audio::Current() { return World::CurrentOrNull() ? gCurrent : nullptr; }

RecordingAudioBackend* Audio::Recording() {
    Audio* a = Current();
    return a ? dynamic_cast<RecordingAudioBackend*>(a->backend_.get()) : nullptr;
}

double Audio::Now() const {
    World* w = World::CurrentOrNull();
    return w ? w->clock().realTime : 0.0;
}

Audio::Voice* Audio::Find(VoiceId id) {
    if (id == 0) return nullptr;
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const Audio::Voice* Audio::Find(VoiceId id) const { return const_cast<Audio*>(this)->Find(id); }

// Compares played time, which leaves out pauses, with the clip's length divided by pitch: a 2 s
// clip at pitch 0.5 ends after 4 s. Started at 10, paused at 11 and resumed at 14, a voice has
// played 15 - 10 - 3 = 2 s at time 15. While paused, pausedAt stands in for now, so the voice
// cannot run out. A looping voice ends only when it has no clip.
bool Audio::Ended(const Voice& v, double now) const {
    if (v.request.loop || !v.request.clip) return !v.request.clip;
    const double end = v.request.clip->length() / static_cast<double>(v.request.pitch);
    const double at = (v.pausedAt >= 0 ? v.pausedAt : now) - v.started - v.pausedFor;
    // The small tolerance keeps rounding in the subtractions from holding a finished voice for
    // another frame.
    return at + 1e-6 >= end;
}

// Does nothing for a voice that is already audible, muted or paused, so callers may call it
// without checking first.
void Audio::Sound(Voice& v) {
    if (v.audible || Muted(v) || v.pausedAt >= 0) return;
    v.audible = true;
    backend_->Play(v.id, v.request, Now());
}

void Audio::Silence(Voice& v) {
    if (!v.audible) return;
    v.audible = false;
    backend_->Stop(v.id, Now());
}

// Returns 0 without a clip; otherwise a voice is listed even when its group is muted, and the
// caller gets a valid id. baseVolume stays free of the owner's factor so that ScaleVolumeOwnedBy
// can apply a new one later.
VoiceId Audio::Start(const PlayRequest& request, const Object* owner, float ownerVolume) {
    if (!request.clip) return 0;
    Voice v;
    v.id = nextId_++;
    v.request = request;
    v.baseVolume = std::clamp(request.volume, 0.f, 1.f);
    v.request.volume = std::clamp(v.baseVolume * ownerVolume, 0.f, 1.f);
    // Pitch 0 would never end and a negative one has no meaning for a one-shot.
    v.request.pitch = std::clamp(std::isfinite(request.pitch) ? request.pitch : 1.f, 0.05f, 3.f);
    if (owner) {
        v.hasOwner = true;
        v.slot = owner->HandleSlot();
        v.generation = owner->HandleGeneration();
    }
    v.started = Now();
    voices_.push_back(std::move(v));
    Sound(voices_.back());
    return voices_.back().id;
}

void Audio::Stop(VoiceId id) {
    if (Voice* v = Find(id)) {
        // Must come before the erase, which removes the entry without telling the backend.
        Silence(*v);
        if (id == musicVoice_) {
            musicVoice_ = 0;
            music_.reset();
        }
        std::erase_if(voices_, [id](const Voice& x) { return x.id == id; });
    }
}

void Audio::Pause(VoiceId id) {
    Voice* v = Find(id);
    if (!v || v->pausedAt >= 0) return;
    v->pausedAt = Now();
    if (v->audible) backend_->Pause(v->id, Now());
}

void Audio::Resume(VoiceId id) {
    Voice* v = Find(id);
    if (!v || v->pausedAt < 0) return;
    // Adding the pause to pausedFor lets Ended go on from the played time at which the voice was
    // paused.
    v->pausedFor += Now() - v->pausedAt;
    v->pausedAt = -1;
    if (v->audible) backend_->Resume(v->id, Now());
    else if (v->request.loop) Sound(*v);  // unmuted while paused: a loop comes back as on unmuting
}

void Audio::SetVolume(VoiceId id, float volume) {
    Voice* v = Find(id);
    if (!v) return;
    volume = std::clamp(volume, 0.f, 1.f);
    if (volume == v->request.volume) return;
    // Stored even while the voice is silent, so a later Sound sends the current volume.
    v->request.volume = volume;
    if (v->audible) backend_->SetVolume(v->id, volume, Now());
}

bool Audio::IsSounding(VoiceId id) const {
    const Voice* v = Find(id);
    return v && !Ended(*v, Now());
}

// Matches owners by slot and generation, never through a stored pointer. The function passed in
// must not add or remove voices, because the loop is walking voices_ by index.
template <class Fn>
void Audio::ForOwner(const Object& owner, Fn fn) {
    const uint32_t slot = owner.HandleSlot(), gen = owner.HandleGeneration();
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].hasOwner && voices_[i].slot == slot && voices_[i].generation == gen) fn(voices_[i]);
}

bool Audio::AnySounding(const Object& owner) const {
    bool any = false;
    const double now = Now();
    const_cast<Audio*>(this)->ForOwner(owner, [&](Voice& v) { any = any || (v.pausedAt < 0 && !Ended(v, now)); });
    return any;
}

void Audio::StopOwnedBy(const Object& owner) {
    // Ids are collected first because Stop erases from voices_, which would shift entries under
    // the running loop.
    std::vector<VoiceId> ids;
    ForOwner(owner, [&](Voice& v) { ids.push_back(v.id); });
    for (VoiceId id : ids) Stop(id);
}

void Audio::PauseOwnedBy(const Object& owner) {
    std::vector<VoiceId> ids;
    ForOwner(owner, [&](Voice& v) { ids.push_back(v.id); });
    for (VoiceId id : ids) Pause(id);
}

void Audio::ResumeOwnedBy(const Object& owner) {
    std::vector<VoiceId> ids;
    ForOwner(owner, [&](Voice& v) { ids.push_back(v.id); });
    for (VoiceId id : ids) Resume(id);
}

// Scales from baseVolume rather than the current volume, so repeated calls do not compound: a base
// of 0.8 goes to 0.4 at volume 0.5 and back to 0.8 at volume 1.
void Audio::ScaleVolumeOwnedBy(const Object& owner, float volume) {
    std::vector<std::pair<VoiceId, float>> changes;
    ForOwner(owner, [&](Voice& v) { changes.push_back({v.id, v.baseVolume * volume}); });
    for (auto [id, vol] : changes) SetVolume(id, vol);
}

void Audio::SetEffectsMuted(bool muted) {
    if (muted == effectsMuted_) return;
    effectsMuted_ = muted;
    const double now = Now();
    for (Voice& v : voices_) {
        if (v.request.music) continue;
        if (muted) Silence(v);
        // Only looping sounds come back: a one-shot resumed mid-way would sound wrong.
        else if (v.request.loop && !Ended(v, now)) Sound(v);
    }
}

void Audio::SetMusicMuted(bool muted) {
    if (muted == musicMuted_) return;
    musicMuted_ = muted;
    if (Voice* v = Find(musicVoice_)) {
        if (muted) {
            Silence(*v);
        } else if (!Ended(*v, Now())) {
            v->started = Now();  // from its start again
            v->pausedFor = 0;
            Sound(*v);
        }
    }
}

void Audio::PlayMusic(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
    // Asking again for the clip that is still playing changes only its volume, so the music is not
    // restarted.
    if (Voice* v = Find(musicVoice_); v && clip && v->request.clip == clip && !Ended(*v, Now())) {
        SetVolume(v->id, volume);
        return;
    }
    StopMusic();
    if (!clip) return;
    PlayRequest r;
    r.clip = clip;
    r.volume = volume;
    r.loop = loop;
    r.music = true;
    musicVoice_ = Start(r, nullptr);
    music_ = clip;
}

void Audio::StopMusic() {
    if (musicVoice_) Stop(musicVoice_);
    musicVoice_ = 0;
    music_.reset();
}

const std::shared_ptr<const AudioClip>& Audio::music() const { return music_; }

void Audio::EndOfFrame() {
    const double now = Now();
    // Voices of dead owners may still be playing in the backend, so they are silenced before the
    // erase below drops them.
    for (Voice& v : voices_)
        if (v.hasOwner && !detail::Handles::Alive(v.slot, v.generation)) Silence(v);
    std::erase_if(voices_, [&](const Voice& v) {
        // A voice that ran out stops by itself in the device; only the bookkeeping goes.
        return Ended(v, now) || (v.hasOwner && !detail::Handles::Alive(v.slot, v.generation));
    });
    // Music that ran out was erased above; clearing both fields makes music() return null again.
    if (musicVoice_ && !Find(musicVoice_)) {
        musicVoice_ = 0;
        music_.reset();
    }
}

void Audio::ComponentRemoved(Component& component) {
    if (dynamic_cast<AudioSource*>(&component)) StopOwnedBy(component);
}

void Audio::ShownChanged(GameObject& object, bool shown) {
    for (AudioSource* s : object.GetComponents<AudioSource>()) {
        if (!shown) {
            // Voices are stopped before the source is told it is hidden. When shown again, only a
            // source already created is notified.
            StopOwnedBy(*s);
            s->Hidden();
        } else if (s->created()) {
            s->Shown();
        }
    }
}

}  // namespace platform
