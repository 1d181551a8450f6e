#pragma once
// Opens and closes a panel (or a single button) with a short scale and fade,
// on real time so that it also runs while the game is paused. It is a
// CanvasGroup: its alpha fades the whole panel, and a closing or closed panel
// takes no button taps. A closed panel is hidden; opening shows it first.
// Its starting state is its object's: shown is open, hidden is closed.
#include "platform/ui/CanvasGroup.h"

namespace platform {

class PanelAnimation : public CanvasGroup {
public:
    enum class Style { Scale, Fade, ScaleAndFade };

    Style style = Style::ScaleAndFade;
    // Seconds from closed to open.
    float duration = 0.25f;
    // Counts real time (runs while paused); off, it follows game time.
    bool useRealTime = true;
    // Hides the object once fully closed.
    bool hideWhenClosed = true;

    void Open();
    void Close();
    // Opens a closed or closing panel, closes an open or opening one.
    void Toggle();
    // Open or opening.
    bool isOpen() const;
    bool isAnimating() const;
    // 0 closed .. 1 open.
    float progress() const;

    void OnCreate() override;
    void OnUpdate() override;

private:
    void Init();
    void Apply();
    bool initialised_ = false;
    float progress_ = 1;
    float target_ = 1;
    Vector3 openScale_{1, 1, 1};
};

}  // namespace platform
