#pragma once
// Two figures on the level's HUD that a glance takes in: the enemies the stage
// still needs killed, beside the stage label, and the chosen target's health,
// above the target itself (the ring under it shows the same as an arc); the
// damage numbers move aside rather than cross it.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <vector>

namespace platform {
class Camera;
class ScreenRect;
class Text;
}

namespace game {

class Character;

class HudReadout : public platform::Component {
public:
    // "☠ 3": the stage's enemies still to kill; hidden where no stage runs.
    platform::Ref<platform::Text> enemiesLeft;
    // "♥ 60": the target's health, kept above it on screen; hidden without a living target and while the
    // horse tutorial points at a horse.
    platform::Ref<platform::Text> targetHealth;
    // How far above the target's feet the figure sits, world units; for a fighter whose head is higher than
    // that allows, kOverHead above its head's centre (in the fighter's own scale).
    float targetHeight = 2.3f;
    static constexpr float kOverHead = 0.55f;

    // After the frame's moves and the target choice.
    void OnLateUpdate() override;

private:
    // The figures last written: a label's text is rebuilt only when its figure changes.
    int shownLeft_ = -1;
    int shownHealth_ = -1;
    // Where the figure was last put, and for what: it is laid out again only when any of it changes.
    struct Placement {
        platform::Vector2 screen{-1, -1};
        int width = 0, height = 0;
        bool bossBar = false;
        bool operator==(const Placement&) const = default;
    };
    Placement placed_;
    platform::Vector2 placedAnchor_{0, 0};
    platform::Ref<platform::ScreenRect> figureRect_;
    // How much higher than targetHeight the chosen fighter's head puts the figure, and when to look again.
    static constexpr int kLiftFrames = 30;
    const Character* liftFor_ = nullptr;  // only compared with the target, never read
    int liftAge_ = 0;
    float headLift_ = 0;
    // The figure's point on screen, kept while the point, the camera (its pose by its transform's
    // version, its field of view) and the screen's size are as they were: a camera at rest over a
    // target standing still projects the same point every frame.
    struct Projection {
        platform::Ref<platform::Camera> camera;
        uint32_t cameraPose = 0;
        platform::Vector3 world{0, 0, 0};
        float fieldOfView = 0, minHorizontalFieldOfView = 0;
        int width = 0, height = 0;
        platform::Vector3 screen{0, 0, -1};
    };
    Projection projected_;
    platform::Vector3 ScreenPointOf(platform::Camera& camera, const platform::Vector3& world);
    // The damage numbers (the holder's children) with their rectangle and text, looked up again only when
    // some object gains or loses a component or a parent.
    struct Number {
        platform::GameObject* object;
        platform::ScreenRect* rect;
        const platform::Text* text;
    };
    std::vector<Number> numbers_;
    const platform::GameObject* numbersOf_ = nullptr;
    uint64_t numbersStructure_ = 0;
    const std::vector<Number>& NumbersIn(const platform::GameObject& holder);
    void KeepNumbersClear(const platform::ScreenRect& figureRect);
};

}  // namespace game
