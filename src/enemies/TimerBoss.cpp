/*
 * Runs a blinking countdown over one character, which ends either by itself, calling that
 * character's Dead, or early, when Fatality stops the clock and plays a title. One flag,
 * isStartTimer, gates both the per-frame count and the blink, so clearing it ends both. OnStart
 * has to save the label's colour before StartTimer is called, because each blink returns the label
 * to that saved colour.
 */
#include "enemies/TimerBoss.h"

#include "combat/Character.h"
#include "flow/SoundController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"

#include <cmath>
#include <string>

using namespace platform;

namespace game {

ARCHERY_KIND(TimerBoss) {
    kind.Field("timer", &TimerBoss::timer)
        .Field("fatality", &TimerBoss::fatality)
        .Op("Fatality", &TimerBoss::Fatality)
        .Op("DisableTimer", &TimerBoss::DisableTimer)
        .Op("FadeColor", &TimerBoss::FadeColor);
}

namespace {
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { TimerBoss::Instance = nullptr; });

constexpr float kBlinkHalf = 0.2f;
constexpr float kTitleIn = 1;
constexpr float kTitleOut = 2;

Color32 FromColor(const Color& c) {
    // Clamped before scaling, so 1.2 gives 255 and not a wrapped byte; 0.5 becomes 127.5 and
    // rounds to 128.
    auto byte = [](float v) { return static_cast<unsigned char>(std::lround(std::fmin(std::fmax(v, 0.f), 1.f) * 255)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

void Show(const Ref<Text>& label, bool shown) {
    if (label) label->gameObject().SetActive(shown);
}
}  // namespace

void TimerBoss::OnCreate() { Instance = this; }

void TimerBoss::OnStart() {
    if (timer) startColor = FromColor(timer->color);
}

void TimerBoss::StartTimer(Character* ch) {
    Show(timer, true);
    character = ch;
    time = kCountdown;
    isStartTimer = true;
    // Comes after the flag is set: FadeColor returns at once while isStartTimer is false.
    FadeColor();
}

void TimerBoss::OnUpdate() {
    if (!isStartTimer) return;
    time -= Time::deltaTime();
    // Halves go to the even neighbour: 4.5 s left reads 4.
    const long shown = std::lrint(time);
    if (timer) timer->text = "Kill Him\n" + std::to_string(shown);
    if (time <= 0) {
        // Cleared before Dead, so code reached from that call already finds running() false.
        isStartTimer = false;
        if (character) character->Dead(Vector3(0, 0, 0), nullptr);
        DisableTimer();
    }
}

void TimerBoss::Fatality() {
    if (fatality) {
        Ref<MeshRenderer> surface = fatality->gameObject().GetComponentInChildren<MeshRenderer>(true);
        if (surface) {
            // Starts fully dissolved; the sequence takes it to 0 and back to 1. The lambdas test
            // the Ref at every step, so an empty one reads 1 and writes nothing.
            surface->dissolve = 1;
            auto get = [surface] { return surface ? surface->dissolve : 1.f; };
            auto set = [surface](float v) {
                if (surface) surface->dissolve = v;
            };
            Sequence::New()
                .Append(Tween::To(*surface, get, set, 0, kTitleIn))
                .Append(Tween::To(*surface, get, set, 1, kTitleOut));
        }
    }
    // Leaves `time` as it was, so GetTime still gives the seconds that remained.
    isStartTimer = false;
    Show(fatality, true);
    if (SoundController::Instance) SoundController::Instance->PlayFatality();
    Show(timer, false);
}

void TimerBoss::DisableTimer() {
    isStartTimer = false;
    Show(timer, false);
    Show(fatality, false);
}

void TimerBoss::FadeColor() {
    if (!isStartTimer || !timer) return;
    const Color shown = startColor.ToColor();
    Color faded = shown;
    faded.a = 0;
    // Tied to this component: a blink never calls back into a destroyed countdown.
    Sequence::New()
        .Append(Tween::ColorTo(*timer, faded, kBlinkHalf))
        .Append(Tween::ColorTo(*timer, shown, kBlinkHalf))
        .AppendCallback([this] { FadeColor(); })
        .SetLink(*this);
}

}  // namespace game
