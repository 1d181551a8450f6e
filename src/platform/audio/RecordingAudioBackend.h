#pragma once
// The headless backend: plays nothing and remembers every request, so a test
// can ask "did clip X play at volume 0.5, on which source, when".
#include "platform/audio/AudioBackend.h"

#include <map>
#include <string>
#include <vector>

namespace platform {

struct AudioRecord {
    enum class Action { Play, Stop, Volume, Pause, Resume };
    Action action = Action::Play;
    VoiceId voice = 0;
    std::string clip;    // the clip's name ("twang"); stops and changes repeat their voice's
    std::string source;  // path of the source's object; empty for the shared source
    float volume = 1;    // Play: start volume; Volume: the new one
    float pitch = 1;
    bool loop = false;
    bool music = false;
    double time = 0;     // real seconds since start
};

class RecordingAudioBackend : public AudioBackend {
public:
    void Play(VoiceId voice, const PlayRequest& request, double time) override;
    void Stop(VoiceId voice, double time) override;
    void SetVolume(VoiceId voice, float volume, double time) override;
    void Pause(VoiceId voice, double time) override;
    void Resume(VoiceId voice, double time) override;
    const char* Name() const override { return "recording"; }

    // Everything, in order; a long headless run (hours of play) keeps only the
    // latest kKeep to 2 x kKeep of them, so its memory stays flat.
    static constexpr size_t kKeep = 2048;
    const std::vector<AudioRecord>& records() const { return records_; }
    // The Play records, all of them or those of one clip.
    std::vector<AudioRecord> Plays(const std::string& clip = {}) const;
    // The records of one action.
    std::vector<AudioRecord> Of(AudioRecord::Action action) const;
    void Clear() { records_.clear(); }

private:
    void Follow(AudioRecord::Action action, VoiceId voice, float volume, double time);
    void Add(const AudioRecord& rec);
    std::vector<AudioRecord> records_;
    std::map<VoiceId, AudioRecord> started_;  // each voice's Play record (one-shots that ran out stay: the latest kKeep)
};

const char* ToString(AudioRecord::Action action);

}  // namespace platform
