/*
 * Runs the boss banner and health bar. OpenBoss shows both, chains the banner's shake to its
 * dissolve and schedules the hide; HpBoss and DisableHP then drive the bar on their own.
 */
#include "enemies/Boss.h"

#include "platform/core/GameObject.h"
#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

using namespace platform;

namespace game {

ARCHERY_KIND(Boss) {
    kind.Field("congratulaion", &Boss::congratulaion)
        .Field("HpPanel", &Boss::HpPanel)
        .Field("Hp", &Boss::Hp)
        .Op("OpenBoss", &Boss::OpenBoss)
        .Op("DisableHP", &Boss::DisableHP)
        .Op("Diactivate", &Boss::Diactivate);
}

namespace {
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { Boss::Instance = nullptr; });

// Shake and dissolve run one after the other, 2 + 2 = 4 s, so kShown hides the banner as the
// dissolve ends; change them together.
constexpr float kShake = 2;
constexpr float kDissolve = 2;
constexpr float kShown = 4;
}  // namespace

void Boss::OnCreate() { Instance = this; }

void Boss::OpenBoss() {
    if (congratulaion) {
        GameObject& banner = *congratulaion;
        Ref<MeshRenderer> surface = banner.GetComponentInChildren<MeshRenderer>(true);
        if (surface) surface->dissolve = 0;
        banner.SetActive(true);
        // The callbacks hold a Ref and test it, since the surface may be gone by then.
        Tween::ShakeScale(banner.transform, kShake, 1, 5, 90, true).OnComplete([surface] {
            if (surface)
                Tween::To(*surface, [surface] { return surface ? surface->dissolve : 1.f; },
                          [surface](float v) { if (surface) surface->dissolve = v; }, 1, kDissolve);
        });
        // Each call schedules its own hide.
        Invoke([this] { Diactivate(); }, kShown);
    }
    if (Hp) Hp->SetActive(true);
}

void Boss::HpBoss(float curHp, float maxHp) {
    // With maxHp 200 and curHp 50 the fill is 0.005 * 50 = 0.25. maxHp must not be 0, and nothing
    // here clamps the result.
    if (HpPanel) HpPanel->fillAmount = (1 / maxHp) * curHp;
}

void Boss::DisableHP() {
    if (Hp) Hp->SetActive(false);
}

void Boss::Diactivate() {
    if (congratulaion) congratulaion->SetActive(false);
}

}  // namespace game
