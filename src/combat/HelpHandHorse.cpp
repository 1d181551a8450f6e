#include "combat/HelpHandHorse.h"

#include "combat/FloatText.h"
#include "economy/Data_LoaderController.h"
#include "enemies/Horse.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/input/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/ui/ScreenRect.h"

using game::HelpHandHorse;

ARCHERY_KIND(HelpHandHorse) {
    kind.Field("hand", &HelpHandHorse::hand)
        .Field("horse", &HelpHandHorse::horse)
        .Op("StartTutorial", &HelpHandHorse::StartTutorial)
        .Op("EndHelp", &HelpHandHorse::EndHelp);
}

namespace game {

namespace {
[[maybe_unused]] const bool registered = platform::Engine::AddResetHook([] { HelpHandHorse::Instance = nullptr; });
}

void HelpHandHorse::OnCreate() {
    if (Data_LoaderController::HasKey("TutorialHorse")) {
        DestroyOverlay();
        return;
    }
    Instance = this;
}

void HelpHandHorse::StartTutorial() {
    if (hand) hand->SetActive(true);
    Horse* first = platform::FindObjectOfType<Horse>();
    horse = first ? &first->gameObject() : nullptr;
    // Placed once: the hand does not follow the horse.
    platform::Camera* camera = platform::Camera::main();
    if (!horse || !hand || !camera) return;
    if (platform::ScreenRect* rect = hand->GetComponent<platform::ScreenRect>()) {
        const platform::Vector3 screen = camera->WorldToScreenPoint(horse->transform.position());
        rect->SetScreenPosition(platform::Vector2(screen.x, screen.y));
        // The plate is centred over the hand: a horse near the edge of an upright
        // screen would push its words out of sight. The hand stays on the horse.
        if (platform::Transform* hint = hand->transform.Find("Hint"))
            if (auto* plate = hint->gameObject().GetComponent<platform::ScreenRect>()) FloatText::KeepOnScreen(*plate);
    }
}

void HelpHandHorse::EndHelp() {
    // A tap and the horse's death can both end it in one frame; the first one does.
    if (Instance.Get() != this) return;
    Instance = nullptr;
    if (horse)
        if (Horse* h = horse->GetComponent<Horse>()) h->EndHelp();
    Data_LoaderController::SetBool("TutorialHorse", true);
    DestroyOverlay();
}

Horse* HelpHandHorse::PointedHorseAt(const platform::Vector2& screen) const {
    if (!hand || !horse || !hand->activeInHierarchy()) return nullptr;
    const platform::ScreenRect* area = hand->GetComponent<platform::ScreenRect>();
    return area && area->Contains(screen) ? horse->GetComponent<Horse>() : nullptr;
}

void HelpHandHorse::DestroyOverlay() {
    if (hand) {
        platform::Transform* overlay = hand->transform.parent();
        platform::Destroy(overlay ? &overlay->gameObject() : hand.Get());
    }
    platform::Destroy(gameObject());
}

}  // namespace game
