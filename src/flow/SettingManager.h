#pragma once
// The two stored sound switches, "Sound" (effects) and "Music", applied to
// the sound manager's mute switches. Absent keys mean on, and the first read
// writes them true.
//
// The stored switches are applied when the holder is created (GetSetting in
// OnCreate), before the first frame of the scene plays any sound; the
// settings panel reads the flags when it first becomes active, which is later.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace game {

class SettingManager : public platform::Component {
public:
    // The newest holder created (no check for an earlier one).
    static inline platform::Ref<SettingManager> Instance;

    bool isSound = true;  // sound effects on
    bool isMusic = true;  // music on

    // Registers, then GetSetting.
    void OnCreate() override;
    // Reads both switches from the store (writing true for an absent one) and applies them.
    void GetSetting();
    // Flips, applies and stores the effects switch.
    void ToggleSound();
    // Flips, applies and stores the music switch.
    void ToggleMusic();
};

}  // namespace game
