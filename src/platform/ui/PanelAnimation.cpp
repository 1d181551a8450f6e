/*
 * Runs a panel between a closed and an open pose by moving progress_ toward target_ on each update
 * and deriving scale and alpha from it. Open and Close mainly set the target and whether buttons
 * respond; OnUpdate does the moving and, when asked, hides the object at the end of a close. Open,
 * Close and OnCreate all run Init first, so a panel opened before its OnCreate still has its open
 * scale and starting state.
 */
#include "platform/ui/PanelAnimation.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/data/Registry.h"

#include <algorithm>

namespace platform {

ARCHERY_ENUM(PanelAnimation::Style, {{"Scale", 0}, {"Fade", 1}, {"ScaleAndFade", 2}});

ARCHERY_KIND(PanelAnimation) {
    kind.Base<CanvasGroup>()
        .Field("style", &PanelAnimation::style)
        .Field("duration", &PanelAnimation::duration)
        .Field("useRealTime", &PanelAnimation::useRealTime)
        .Field("hideWhenClosed", &PanelAnimation::hideWhenClosed)
        .Op("Open", &PanelAnimation::Open)
        .Op("Close", &PanelAnimation::Close)
        .Op("Toggle", &PanelAnimation::Toggle);
}

void PanelAnimation::Init() {
    if (initialised_) return;
    initialised_ = true;
    // The guard above lets this be read just once, before Apply shrinks the scale; read again
    // half-way, a shrunken scale would become the open one.
    openScale_ = transform().localScale();
    progress_ = target_ = gameObject().activeSelf() ? 1.f : 0.f;
    interactable = target_ == 1;
}

void PanelAnimation::OnCreate() { Init(); }

void PanelAnimation::Open() {
    Init();
    target_ = 1;
    interactable = true;
    if (!gameObject().activeSelf()) {
        // Shown from the closed pose, so it never flashes at full size first.
        progress_ = 0;
        Apply();
        gameObject().SetActive(true);
    }
}

void PanelAnimation::Close() {
    Init();
    target_ = 0;
    interactable = false;
}

void PanelAnimation::Toggle() {
    if (isOpen()) Close();
    else Open();
}

bool PanelAnimation::isOpen() const { return initialised_ ? target_ == 1 : gameObject().activeSelf(); }

bool PanelAnimation::isAnimating() const { return initialised_ && progress_ != target_; }

float PanelAnimation::progress() const { return initialised_ ? progress_ : (gameObject().activeSelf() ? 1.f : 0.f); }

void PanelAnimation::OnUpdate() {
    if (!initialised_ || progress_ == target_) return;
    const float dt = useRealTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // With a duration of 0.25 and frames of 0.05 seconds a step is 0.2, so opening takes about
    // five frames.
    const float step = duration > 0 ? dt / duration : 1.f;
    // Clamping lands progress_ exactly on the target, which the equality tests here and in
    // isAnimating rely on.
    progress_ = target_ > progress_ ? std::min(target_, progress_ + step) : std::max(target_, progress_ - step);
    Apply();
    if (progress_ == 0 && target_ == 0 && hideWhenClosed) gameObject().SetActive(false);
}

void PanelAnimation::Apply() {
    // Smoothstep is symmetric, so reversing half-way continues from the same pose.
    const float e = progress_ * progress_ * (3 - 2 * progress_);
    if (style != Style::Fade) transform().SetLocalScale(openScale_ * e);
    alpha = style != Style::Scale ? e : 1.f;
}

}  // namespace platform
