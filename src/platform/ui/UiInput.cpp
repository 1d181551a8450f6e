#include "platform/ui/UiInput.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiHits.h"

#include <algorithm>
#include <optional>

namespace platform {

namespace {

[[maybe_unused]] const bool registered =
    Engine::AddModuleFactory(150, [](const EngineOptions&) { return std::make_unique<UiInput>(); });

using Hit = UiHits::Hit;

Hit HitAt(const Vector2& point) {
    const World* world = World::CurrentOrNull();
    return world ? UiHits(*world).At(point) : Hit{};
}

// A finger that goes down here is the interface's: on a button, or on a panel
// that holds buttons (the pause panel, the end screens). A read-out that takes
// no taps of its own (the health bar, the coin box, the boss bar) leaves the
// finger free to aim.
bool KeepsTheFinger(const Hit& hit) {
    return hit.button || (hit.widget && hit.widget->GetComponentInChildren<Button>());
}

}  // namespace

Button* UiInput::ButtonAt(const Vector2& point) { return HitAt(point).button; }

bool UiInput::IsPointerOverButton(const Vector2& point) { return HitAt(point).button != nullptr; }

bool UiInput::IsPointerOverUi(const Vector2& point) { return HitAt(point).any; }

bool UiInput::IsInterfaceFinger(int fingerId) {
    World* w = World::CurrentOrNull();
    const UiInput* ui = w ? w->Get<UiInput>() : nullptr;
    return ui && std::find(ui->interfaceFingers_.begin(), ui->interfaceFingers_.end(), fingerId) != ui->interfaceFingers_.end();
}

void UiInput::Release(size_t index) {
    if (Button* b = presses_[index].button.Get()) --b->pressCount_;
    presses_.erase(presses_.begin() + static_cast<std::ptrdiff_t>(index));
}

void UiInput::ReadInput() {
    for (int f : lifted_) std::erase(interfaceFingers_, f);
    lifted_.clear();
    std::vector<Ref<Button>> clicked;
    // Nothing on screen changes until the clicks below: one look serves every touch.
    std::optional<UiHits> hits;
    auto at = [&](const Vector2& point) {
        if (!hits) hits.emplace(World::Current());
        return hits->At(point);
    };
    for (const Touch& t : Input::touches()) {
        // One look at the widgets under a finger that goes down serves both questions below.
        Hit down;
        if (t.phase == TouchPhase::Began) {
            down = at(t.position);
            std::erase(interfaceFingers_, t.fingerId);
            if (KeepsTheFinger(down)) interfaceFingers_.push_back(t.fingerId);
        } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            lifted_.push_back(t.fingerId);
        }
        auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.finger == t.fingerId; });
        const size_t index = static_cast<size_t>(it - presses_.begin());
        switch (t.phase) {
            case TouchPhase::Began: {
                if (it != presses_.end()) Release(index);
                Button* b = down.button;
                if (b && b->IsInteractable()) {
                    ++b->pressCount_;
                    presses_.push_back({t.fingerId, b});
                }
                break;
            }
            case TouchPhase::Ended: {
                if (it == presses_.end()) break;
                Ref<Button> b = it->button;
                Release(index);
                if (b && b->IsInteractable() && at(t.position).button == b.Get()) clicked.push_back(b);
                break;
            }
            case TouchPhase::Canceled:
                if (it != presses_.end()) Release(index);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                break;
        }
    }
    // After every touch is read: a click may hide, show or destroy widgets.
    for (const Ref<Button>& b : clicked)
        if (b) b->Click();
}

void UiInput::SceneUnloaded() {
    while (!presses_.empty()) Release(presses_.size() - 1);
    // A finger still down on the old scene's interface stays the interface's until lifted.
}

}  // namespace platform
