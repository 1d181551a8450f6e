#pragma once
// A scene's background music, started when the scene first runs.
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace game {

class SoundScene : public platform::Component {
public:
    // Looped; the same clip already playing from the scene before goes on.
    platform::AudioClipRef sceneMusic;

    void OnStart() override;
};

}  // namespace game
