#pragma once
// The facade for the game's one-shot sound effects: holds the clips and picks
// among variants so two successive sounds of one list differ. The first copy
// created wins; a later one destroys its own object.
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <vector>

namespace game {

class SoundController : public platform::Component {
public:
    static inline platform::Ref<SoundController> Instance;

    platform::AudioClipRef ArrowFly;
    platform::AudioClipRef ArrowHit;
    std::vector<platform::AudioClipRef> Pains;
    std::vector<platform::AudioClipRef> Deads;
    std::vector<platform::AudioClipRef> Hahaha;
    platform::AudioClipRef Victory;
    platform::AudioClipRef Happy;

    void OnCreate() override;
    void PlayArrowFly();
    void PlayArrowHit();
    void PlayPain();
    void PlayDead();
    void PlayHaha();
    void PlayVictory();
    void PlayHappy();

    static constexpr float kPainVolume = 0.5f;
    static constexpr float kDeadVolume = 0.8f;
    static constexpr float kHahaVolume = 1.0f;

private:
    // Draws an index other than `last` (when the list allows one), remembers it, plays it.
    void PlayVariant(const std::vector<platform::AudioClipRef>& clips, int& last, float volume);

    int randomPlayDead = 0;
    int randomPlayPain = 0;
    int randomPlayHaha = 0;
};

}  // namespace game
