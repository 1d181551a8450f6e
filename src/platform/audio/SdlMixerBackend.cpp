/*
 * Plays voices through SDL_mixer channels. Play opens the device on first use, gets a converted
 * chunk from ChunkFor, picks a channel and notes which voice owns it. The later calls find that
 * channel again through ChannelOf and do nothing when the voice has lost it. Converted chunks stay
 * cached until the destructor, so the pointers held by playing voices remain valid.
 */
#include "platform/audio/SdlMixerBackend.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace platform {

namespace {
constexpr int kChannels = 32;
constexpr int kMusicChannel = 0;  // reserved: effects never take it
}  // namespace

struct SdlMixerBackend::Impl {
    // Set by the first Open(), so a failed attempt is neither repeated nor warned about again.
    bool tried = false;
    bool open = false;
    // True only when Open() itself started SDL's audio subsystem; the destructor then shuts it
    // down, and otherwise leaves it to whoever started it.
    bool ownsSubsystem = false;
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;

    // The mixer chunk points into bytes without copying them, so bytes must not be resized or
    // freed while chunk is in use.
    struct Chunk {
        std::shared_ptr<const AudioClip> clip;  // held, so the key's pointer is never reused
        std::vector<Uint8> bytes;               // the chunk's samples in the device format
        Mix_Chunk* chunk = nullptr;
    };
    // By clip and pitch in hundredths: the mixer has no rate control, so a pitch is a resampled copy.
    std::map<std::pair<const AudioClip*, int>, Chunk> chunks;
    // The chunk pointer refers to an entry of the chunks map, whose nodes do not move when others
    // are added.
    struct Playing {
        int channel = -1;
        const Chunk* chunk = nullptr;
    };
    std::map<VoiceId, Playing> voices;
    // 0 means no owner. A sound that ran out stays the owner until its channel is used again.
    std::vector<VoiceId> channelOwner = std::vector<VoiceId>(kChannels, 0);

    const Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip, float pitch) {
        // Close pitches share one copy: 1.004 and 1.0 both give 100.
        const int hundredths = static_cast<int>(std::lround(pitch * 100));
        const auto key = std::make_pair(clip.get(), hundredths);
        if (auto it = chunks.find(key); it != chunks.end()) return it->second.chunk ? &it->second : nullptr;
        // The entry is made before the conversion, so a failure stays cached with a null chunk and
        // later calls return null without another warning.
        Chunk& c = chunks[key];
        c.clip = clip;
        // The clip is declared to have a scaled rate. At pitch 2 a 44100 Hz clip passes for 88200
        // Hz, so converting it to a 44100 Hz device leaves half the frames and it plays twice as
        // fast.
        const int rate = std::max(1, static_cast<int>(std::lround(clip->frequency * (hundredths / 100.0))));
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels), rate, format,
                              static_cast<Uint8>(channels), frequency) < 0) {
            Debug::LogWarning("audio: cannot convert clip \"" + clip->name + "\": " + SDL_GetError());
            return nullptr;
        }
        const size_t inBytes = clip->samples.size() * sizeof(int16_t);
        // SDL converts in place, so the buffer needs len_mult times the input size for
        // intermediate steps.
        c.bytes.resize(inBytes * static_cast<size_t>(cvt.len_mult));
        std::memcpy(c.bytes.data(), clip->samples.data(), inBytes);
        cvt.buf = c.bytes.data();
        cvt.len = static_cast<int>(inBytes);
        if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
            Debug::LogWarning("audio: cannot convert clip \"" + clip->name + "\": " + SDL_GetError());
            return nullptr;
        }
        // Cuts the work space down to the real result. Both calls may move the buffer, so they
        // must come before the mixer is given its address.
        c.bytes.resize(cvt.needed ? static_cast<size_t>(cvt.len_cvt) : inBytes);
        c.bytes.shrink_to_fit();
        c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
        return c.chunk ? &c : nullptr;
    }

    // Mix_Playing also counts paused channels, so a paused effect keeps its channel.
    int FreeEffectChannel() const {
        for (int ch = kMusicChannel + 1; ch < kChannels; ++ch)
            if (!Mix_Playing(ch)) return ch;
        return -1;
    }

    // The voice's channel if the channel still plays it.
    int ChannelOf(VoiceId voice) const {
        auto it = voices.find(voice);
        if (it == voices.end()) return -1;
        const int ch = it->second.channel;
        return channelOwner[ch] == voice ? ch : -1;
    }
};

SdlMixerBackend::SdlMixerBackend() : impl_(std::make_unique<Impl>()) {}

// Playback halts before the chunks are freed, and the device closes before the subsystem quits.
// The sample bytes go last, with impl_.
SdlMixerBackend::~SdlMixerBackend() {
    if (impl_->open) {
        Mix_HaltChannel(-1);
        for (auto& [key, c] : impl_->chunks)
            if (c.chunk) Mix_FreeChunk(c.chunk);  // quick-loaded: frees the header only; bytes are ours
        Mix_CloseAudio();
    }
    if (impl_->ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerBackend::Open() {
    Impl& m = *impl_;
    if (m.tried) return m.open;
    m.tried = true;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Debug::LogWarning(std::string("audio: no sound device (") + SDL_GetError() + "); the game plays silently");
            return false;
        }
        m.ownsSubsystem = true;
    }
    // Asks for 44100 Hz stereo with buffers of 1024 frames, about 23 ms each.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Debug::LogWarning(std::string("audio: no sound device (") + Mix_GetError() + "); the game plays silently");
        if (m.ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m.ownsSubsystem = false;
        return false;
    }
    // Reads back the format actually opened, which ChunkFor converts to.
    Mix_QuerySpec(&m.frequency, &m.format, &m.channels);
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(1);
    m.open = true;
    return true;
}

bool SdlMixerBackend::IsOpen() const { return impl_->open; }

void SdlMixerBackend::Play(VoiceId voice, const PlayRequest& r, double) {
    // Open() is tested last, so a request that cannot be played does not open the device.
    if (!r.clip || r.clip->samples.empty() || r.clip->channels < 1 || r.clip->channels > 2 || !Open()) return;
    Impl& m = *impl_;
    const Impl::Chunk* c = m.ChunkFor(r.clip, r.pitch);
    if (!c) return;
    // Music takes its channel even when busy; starting a chunk there replaces the one playing.
    const int ch = r.music ? kMusicChannel : m.FreeEffectChannel();
    if (ch < 0) return;  // every effect channel busy: this one-shot is dropped
    // Volume first, so the first mixed buffer is already at it.
    Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(r.volume, 0.f, 1.f) * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(ch, c->chunk, r.loop ? -1 : 0) < 0) return;
    // Forgets the channel's previous voice, so one-shots that ran out do not pile up in voices.
    if (VoiceId old = m.channelOwner[ch]) m.voices.erase(old);
    m.channelOwner[ch] = voice;
    m.voices[voice] = {ch, c};
}

void SdlMixerBackend::Stop(VoiceId voice, double) {
    Impl& m = *impl_;
    if (const int ch = m.ChannelOf(voice); ch >= 0) {
        Mix_HaltChannel(ch);
        m.channelOwner[ch] = 0;
    }
    m.voices.erase(voice);
}

// The 0..1 volume maps to the mixer's integer scale of 0 to 128: 0.5 gives 64, and 1.7 is clamped
// to 128.
void SdlMixerBackend::SetVolume(VoiceId voice, float volume, double) {
    if (const int ch = impl_->ChannelOf(voice); ch >= 0)
        Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)));
}

void SdlMixerBackend::Pause(VoiceId voice, double) {
    if (const int ch = impl_->ChannelOf(voice); ch >= 0) Mix_Pause(ch);
}

void SdlMixerBackend::Resume(VoiceId voice, double) {
    if (const int ch = impl_->ChannelOf(voice); ch >= 0) Mix_Resume(ch);
}

// Owning the channel is not enough, since a finished voice still owns it until reuse.
bool SdlMixerBackend::IsMixing(VoiceId voice) const {
    const int ch = impl_->ChannelOf(voice);
    return ch >= 0 && Mix_Playing(ch);
}

size_t SdlMixerBackend::ChunkBytes(VoiceId voice) const {
    auto it = impl_->voices.find(voice);
    return it == impl_->voices.end() ? 0 : it->second.chunk->bytes.size();
}

int SdlMixerBackend::deviceFrequency() const { return impl_->open ? impl_->frequency : 0; }
int SdlMixerBackend::deviceChannels() const { return impl_->open ? impl_->channels : 0; }

}  // namespace platform
