#pragma once
// The facade for the game's one-shot sound effects: holds the clips and picks
// among variants so two successive sounds of one list differ. The first copy
// created wins; a later one destroys its own object. A few fighters play
// clips of it on their own sources (the horse's gallop, the viking's steps).
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <vector>

namespace game {

class SoundController : public platform::Component {
public:
    static inline platform::Ref<SoundController> Instance;

    platform::AudioClipRef ArrowFly;             // a projectile leaving the weapon
    platform::AudioClipRef ArrowHit;             // a projectile striking
    std::vector<platform::AudioClipRef> Pains;   // a fighter hurt; two clips or more
    std::vector<platform::AudioClipRef> Deads;   // a fighter dying; two clips or more
    std::vector<platform::AudioClipRef> Hahaha;  // an enemy laughing; two clips or more
    platform::AudioClipRef SelectedEnemy;        // a new target selected
    platform::AudioClipRef Victory;              // a boss stage won
    platform::AudioClipRef Fatality;             // the fatality finish starts
    platform::AudioClipRef FatalityDestroyBoss;  // the boss destroyed by the fatality
    platform::AudioClipRef PreFatality;          // the boss falls, the countdown begins
    platform::AudioClipRef Happy;                // the player's victory cheer
    platform::AudioClipRef Tap;                  // any interface button
    platform::AudioClipRef RiderHorse;           // a galloping horse; the horse plays it itself
    platform::AudioClipRef StepViking;           // viking footsteps; the viking plays it itself

private:
    // The index last played from Deads, Pains, Hahaha. Starting at 0, the first
    // sound of each list is never its first clip.
    int randomPlayDead = 0;
    int randomPlayPain = 0;
    int randomPlayHaha = 0;

public:
    void OnCreate() override;
    void PlayArrowFly();
    void PlayArrowHit();
    void PlayPain();
    void PlayDead();
    void PlayHaha();
    void PlayPreFatality();
    void PlayFatality();
    void PlayFatalityDestroyBoss();
    void PlayVictory();
    void PlayHappy();
    void PlaySelectedEnemy();
    void PlayTap();
    void PlayRiderHorse();

    static constexpr float kPainVolume = 0.5f;
    static constexpr float kDeadVolume = 0.8f;
    static constexpr float kHahaVolume = 1.0f;

private:
    // Draws an index other than `last` (when the list allows one), remembers it, plays it.
    void PlayVariant(const std::vector<platform::AudioClipRef>& clips, int& last, float volume);
};

}  // namespace game
