/*
 * Plays the game's one-shot effects through the platform's SoundManager. The single-clip methods
 * pass their clip straight on, while pain, death and laughter go through PlayVariant, which draws
 * from a list and remembers the draw. One object is shared through Instance: OnCreate claims it
 * and an engine reset empties it.
 */
#include "flow/SoundController.h"

#include "platform/audio/SoundManager.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"

using namespace platform;

namespace game {

ARCHERY_KIND(SoundController) {
    kind.Field("ArrowFly", &SoundController::ArrowFly)
        .Field("ArrowHit", &SoundController::ArrowHit)
        .Field("Pains", &SoundController::Pains)
        .Field("Deads", &SoundController::Deads)
        .Field("Hahaha", &SoundController::Hahaha)
        .Field("SelectedEnemy", &SoundController::SelectedEnemy)
        .Field("Victory", &SoundController::Victory)
        .Field("Fatality", &SoundController::Fatality)
        .Field("FatalityDestroyBoss", &SoundController::FatalityDestroyBoss)
        .Field("PreFatality", &SoundController::PreFatality)
        .Field("Happy", &SoundController::Happy)
        .Field("Tap", &SoundController::Tap)
        .Field("RiderHorse", &SoundController::RiderHorse)
        .Field("StepViking", &SoundController::StepViking)
        .Op("PlayArrowFly", &SoundController::PlayArrowFly)
        .Op("PlayArrowHit", &SoundController::PlayArrowHit)
        .Op("PlayPain", &SoundController::PlayPain)
        .Op("PlayDead", &SoundController::PlayDead)
        .Op("PlayHaha", &SoundController::PlayHaha)
        .Op("PlayPreFatality", &SoundController::PlayPreFatality)
        .Op("PlayFatality", &SoundController::PlayFatality)
        .Op("PlayFatalityDestroyBoss", &SoundController::PlayFatalityDestroyBoss)
        .Op("PlayVictory", &SoundController::PlayVictory)
        .Op("PlayHappy", &SoundController::PlayHappy)
        .Op("PlaySelectedEnemy", &SoundController::PlaySelectedEnemy)
        .Op("PlayTap", &SoundController::PlayTap)
        .Op("PlayRiderHorse", &SoundController::PlayRiderHorse);
}

namespace {
// Hooked in while the program's statics are initialised. Instance is static and would otherwise
// outlast an engine reset, leaving OnCreate to compare a new copy with a reference from before it.
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { SoundController::Instance = nullptr; });
}  // namespace

void SoundController::OnCreate() {
    // The first one wins: a scene's own copy goes, the kept one keeps its clips and indices.
    if (Instance && Instance.Get() != this) {
        // The whole game object goes, with whatever else sits on it, and the early return leaves
        // Instance on the first copy. The comparison with this keeps the holder from removing
        // itself should OnCreate run on it again.
        Destroy(&gameObject());
        return;
    }
    Instance = this;
}

void SoundController::PlayArrowFly() { SoundManager::PlaySound(ArrowFly); }
void SoundController::PlayArrowHit() { SoundManager::PlaySound(ArrowHit); }
// Each list passes its own remembered index, so a pain sound has no influence on which death or
// laugh comes next.
void SoundController::PlayPain() { PlayVariant(Pains, randomPlayPain, kPainVolume); }
void SoundController::PlayDead() { PlayVariant(Deads, randomPlayDead, kDeadVolume); }
void SoundController::PlayHaha() { PlayVariant(Hahaha, randomPlayHaha, kHahaVolume); }
void SoundController::PlayPreFatality() { SoundManager::PlaySound(PreFatality); }
void SoundController::PlayFatality() { SoundManager::PlaySound(Fatality); }
void SoundController::PlayFatalityDestroyBoss() { SoundManager::PlaySound(FatalityDestroyBoss); }
void SoundController::PlayVictory() { SoundManager::PlaySound(Victory); }
void SoundController::PlayHappy() { SoundManager::PlaySound(Happy); }
void SoundController::PlaySelectedEnemy() { SoundManager::PlaySound(SelectedEnemy); }
void SoundController::PlayTap() { SoundManager::PlaySound(Tap); }
void SoundController::PlayRiderHorse() { SoundManager::PlaySound(RiderHorse); }

void SoundController::PlayVariant(const std::vector<AudioClipRef>& clips, int& last, float volume) {
    const int count = static_cast<int>(clips.size());
    if (count == 0) return;
    int index = 0;
    // Redrawing until the index differs would never end with a single clip:
    // that clip plays every time. An empty list plays nothing.
    if (count > 1) {
        // The draw must stay below count, since it becomes a subscript. With three clips and last
        // at 1, a drawn 1 is thrown away until 0 or 2 comes up; with two clips the sounds strictly
        // alternate.
        do {
            index = Random::Range(0, count);
        } while (index == last);
    }
    // last refers to the caller's member, so this store is what the next call for the same list
    // compares with.
    last = index;
    SoundManager::PlaySound(clips[static_cast<size_t>(index)], volume);
}

}  // namespace game
