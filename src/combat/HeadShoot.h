#pragma once
// Shows the "headshot" text in the world where a head was struck. Texts shown
// at once over neighbouring heads (a Strike's burst) would be drawn over each
// other: a new one is lifted above those still in sight, so each stays readable.
// Over a far head (or on a small screen) the text would shrink past reading: it
// is drawn at least minScreenHeight of the screen's height tall.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/data/Template.h"
#include "platform/ui/Rect.h"

#include <vector>

namespace platform {
class Camera;
}

namespace game {

class HeadShoot : public platform::Component {
public:
    static inline platform::Ref<HeadShoot> Instance;

    platform::Template prefabHeadshotText;
    // The least height of the text's label on screen, as a share of the screen's height (0: as the template has it).
    float minScreenHeight = 0.045f;

    void OnCreate() override;
    // Creates the text at `pos`, facing along the camera's position, for 5 s; lifted clear of the texts
    // still in sight when it would cover one of them.
    void SpawnHeadshootTetx(platform::Vector3 pos);

    // The text's label on screen (pixels, bounds of its corners), placed as a world canvas is drawn:
    // turned to face the camera. Empty when the text is behind the camera.
    static platform::Rect ScreenBox(const platform::GameObject& text, const platform::Camera& camera);

    static constexpr float kLifetime = 5;
    // At most this many lifts: a crowd of heads gets a short column, not a tower off the screen.
    static constexpr int kMaxLifts = 4;

private:
    struct Shown {
        platform::Ref<platform::GameObject> text;
        double until;  // game time when it is out of sight
    };
    std::vector<Shown> shown_;

    void KeepReadable(platform::GameObject& text, const platform::Camera& camera) const;
    void KeepClear(platform::GameObject& text, const platform::Camera& camera);
};

}  // namespace game
