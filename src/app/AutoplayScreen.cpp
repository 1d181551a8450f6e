#include "app/AutoplayScreen.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScreenRect.h"

#include <algorithm>

namespace app {

using namespace platform;

void AutoplayScreen::Clear() {
    listed_ = false;
    shown_.clear();
    hits_.reset();
}

std::vector<Button*> AutoplayScreen::Bound(const std::string& operation) {
    if (!listed_) {
        shown_ = FindObjectsOfType<Button>();
        listed_ = true;
    }
    std::vector<Button*> out;
    for (Button* b : shown_) {
        // The binding first: it is a few names, where being interactable asks every group above the button.
        const bool bound = std::any_of(b->onClick.begin(), b->onClick.end(),
                                       [&](const ButtonBinding& binding) { return binding.operation == operation; });
        if (!bound || !b->IsInteractable()) continue;
        const ScreenRect* rect = b->gameObject().GetComponent<ScreenRect>();
        if (rect && rect->canvas() != nullptr) out.push_back(b);
    }
    return out;
}

const UiHits& AutoplayScreen::Hits() {
    if (!hits_) hits_.emplace(World::Current());
    return *hits_;
}

bool AutoplayScreen::OnTop(Button& b) {
    // What a person can press: the button itself is on top at its centre.
    return Hits().At(CentreOf(b)).button == &b;
}

bool AutoplayScreen::OverUi(const Vector2& point) { return Hits().At(point).any; }

Vector2 AutoplayScreen::CentreOf(Button& b) { return b.gameObject().GetComponent<ScreenRect>()->screenRect().center(); }

}  // namespace app
