/*
 * Starts the scene's background music through the shared SoundManager when the component itself is
 * started.
 */
#include "flow/SoundScene.h"

#include "platform/audio/SoundManager.h"
#include "platform/data/Registry.h"

namespace game {

ARCHERY_KIND(SoundScene) { kind.Field("sceneMusic", &SoundScene::sceneMusic); }

void SoundScene::OnStart() { platform::SoundManager::PlayMusic(sceneMusic, /*loop=*/true); }

}  // namespace game
