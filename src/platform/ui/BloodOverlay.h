#pragma once
// The full-screen blood overlay of the camera: its opacity moves toward the
// range [minAlpha, maxAlpha] at fadeSpeed per second of real time (so a hit
// flash also fades while the game is paused), and stays once inside it.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Sprite.h"

#include <memory>

namespace platform {

class BloodOverlay : public Component {
public:
    // Opacity change per real second.
    float fadeSpeed = 1;
    float minAlpha = 0;
    float maxAlpha = 0;
    // Current opacity, 0..1.
    float alpha = 0;
    // Tint of the overlay (its alpha is replaced by `alpha`).
    Color color{0.6f, 0, 0, 1};
    // Optional picture stretched over the screen.
    std::shared_ptr<const Sprite> sprite;

    // Moves `alpha` toward the range by fadeSpeed x seconds.
    void Step(float seconds);
    void OnUpdate() override;
};

}  // namespace platform
