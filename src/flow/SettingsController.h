#pragma once
// The settings panel's two switch buttons: each shows its on or off picture
// from the stored switches, and flips its switch when tapped.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <memory>

namespace platform {
class Image;
class Sprite;
}  // namespace platform

namespace game {

class SettingsController : public platform::Component {
public:
    platform::Ref<platform::Image> soundBtn;
    std::shared_ptr<const platform::Sprite> soundOn;
    std::shared_ptr<const platform::Sprite> soundOff;
    platform::Ref<platform::Image> musicBtn;
    std::shared_ptr<const platform::Sprite> musicOn;
    std::shared_ptr<const platform::Sprite> musicOff;

    // GetSetting.
    void OnStart() override;
    // Both buttons show the pictures of the current switches.
    void GetSetting();
    // Button handlers: flip the switch, then show its new picture.
    void ToggleSound();
    void ToggleMusic();

private:
    void ShowSound();
    void ShowMusic();
};

}  // namespace game
