/*
 * Logs backend calls as AudioRecords instead of making sound. Play writes its record to the log
 * and also keeps it by voice in started_. The other calls go through Follow, which copies that
 * kept record, so a stop or pause still names its clip and source. Plays and Of return filtered
 * copies of the log.
 */
#include "platform/audio/RecordingAudioBackend.h"

#include "platform/audio/AudioClip.h"

namespace platform {

void RecordingAudioBackend::Play(VoiceId voice, const PlayRequest& r, double time) {
    AudioRecord rec;
    rec.action = AudioRecord::Action::Play;
    rec.voice = voice;
    rec.clip = r.clip ? r.clip->name : std::string();
    rec.source = r.source;
    rec.volume = r.volume;
    rec.pitch = r.pitch;
    rec.loop = r.loop;
    rec.music = r.music;
    rec.time = time;
    // The map is ordered by voice id, so the entry dropped below is the one with the lowest id.
    started_[voice] = rec;
    // Voices that run out by themselves are never stopped: the oldest go.
    if (started_.size() > kKeep) started_.erase(started_.begin());
    Add(rec);
}

void RecordingAudioBackend::Add(const AudioRecord& rec) {
    records_.push_back(rec);
    // Trims in bulk: on reaching 4096 records the first 2048 go, so the cost of shifting the
    // vector is paid once in 2048 additions.
    if (records_.size() >= 2 * kKeep) records_.erase(records_.begin(), records_.end() - kKeep);
}

void RecordingAudioBackend::Follow(AudioRecord::Action action, VoiceId voice, float volume, double time) {
    AudioRecord rec;
    // A voice with no kept record is still logged, with the default fields and an empty clip name.
    if (auto it = started_.find(voice); it != started_.end()) rec = it->second;
    rec.action = action;
    rec.voice = voice;
    rec.time = time;
    // The 0 passed by Stop, Pause and Resume is ignored; their records repeat the volume the voice
    // started at.
    if (action == AudioRecord::Action::Volume) rec.volume = volume;
    Add(rec);
    if (action == AudioRecord::Action::Stop) started_.erase(voice);
}

void RecordingAudioBackend::Stop(VoiceId voice, double time) { Follow(AudioRecord::Action::Stop, voice, 0, time); }
void RecordingAudioBackend::SetVolume(VoiceId voice, float volume, double time) {
    Follow(AudioRecord::Action::Volume, voice, volume, time);
}
void RecordingAudioBackend::Pause(VoiceId voice, double time) { Follow(AudioRecord::Action::Pause, voice, 0, time); }
void RecordingAudioBackend::Resume(VoiceId voice, double time) { Follow(AudioRecord::Action::Resume, voice, 0, time); }

std::vector<AudioRecord> RecordingAudioBackend::Plays(const std::string& clip) const {
    std::vector<AudioRecord> out;
    for (const AudioRecord& r : records_)
        if (r.action == AudioRecord::Action::Play && (clip.empty() || r.clip == clip)) out.push_back(r);
    return out;
}

std::vector<AudioRecord> RecordingAudioBackend::Of(AudioRecord::Action action) const {
    std::vector<AudioRecord> out;
    for (const AudioRecord& r : records_)
        if (r.action == action) out.push_back(r);
    return out;
}

const char* ToString(AudioRecord::Action action) {
    switch (action) {
        case AudioRecord::Action::Play: return "play";
        case AudioRecord::Action::Stop: return "stop";
        case AudioRecord::Action::Volume: return "volume";
        case AudioRecord::Action::Pause: return "pause";
        case AudioRecord::Action::Resume: return "resume";
    }
    return "?";
}

}  // namespace platform
