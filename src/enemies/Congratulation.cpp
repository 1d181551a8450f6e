/*
 * Plays the victory banner: OpenCongratulation shows and shakes it, a completion callback starts
 * the shine, and a separate timer calls Diactivate.
 */
#include "enemies/Congratulation.h"

#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/tween/Tween.h"

using namespace platform;

namespace game {

ARCHERY_KIND(Congratulation) {
    kind.Field("congratulaion", &Congratulation::congratulaion)
        .Op("OpenCongratulation", &Congratulation::OpenCongratulation)
        .Op("Diactivate", &Congratulation::Diactivate);
}

namespace {
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { Congratulation::Instance = nullptr; });
}  // namespace

void Congratulation::OnCreate() { Instance = this; }

void Congratulation::OpenCongratulation() {
    // Without a banner nothing is scheduled either.
    if (!congratulaion) return;
    GameObject& banner = *congratulaion;
    // The shine factor lives on the banner's material.
    Ref<MeshRenderer> surface = banner.GetComponentInChildren<MeshRenderer>(true);
    // Back to 0 before showing, so a repeated call does not start with the shine already at its
    // end value.
    if (surface) surface->shine = 0;
    banner.SetActive(true);
    Tween::ShakeScale(banner.transform, 2, 1, 5, 90, true).OnComplete([surface] {
        if (surface)
            Tween::To(*surface, [surface] { return surface ? surface->shine : 1.f; },
                      [surface](float v) { if (surface) surface->shine = v; }, 1, 2);
    });
    // The 2 s shake and 2 s shine add up to this 4 s delay; lengthening either would cut the shine
    // short.
    Invoke([this] { Diactivate(); }, 4);
}

void Congratulation::Diactivate() {
    if (congratulaion) congratulaion->SetActive(false);
}

}  // namespace game
