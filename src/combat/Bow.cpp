#include "combat/Bow.h"

#include "combat/ArrowHand.h"
#include "platform/core/GameObject.h"
#include "platform/data/Registry.h"
#include "platform/ui/LineRenderer.h"

using game::Bow;

ARCHERY_KIND(Bow) {
    kind.Base<game::Weapon>()
        .Field("lineRenderer", &Bow::lineRenderer)
        .Field("RightArm", &Bow::RightArm)
        .Field("a", &Bow::a)
        .Field("b", &Bow::b)
        .Field("spanwPos", &Bow::spanwPos)
        .Field("spawnRot", &Bow::spawnRot)
        .Field("isPlayer", &Bow::isPlayer);
}

namespace game {

using platform::GameObject;
using platform::Vector3;

void Bow::DeadCharacter() { isDeadCharacter = true; }

// Only the string: the hand arrow stays as it is.
void Bow::DisableAttack() { isAttack = false; }

void Bow::Shoot(const Vector3& vlc, const Vector3& spawnPosition, GameObject* look, Character* character,
                bool isPlayerShot) {
    Weapon::Shoot(vlc, spawnPosition, look, character, isPlayerShot);
    if (arrowHand) arrowHand->SetActive(false);
    isAttack = false;
}

void Bow::Aim() {
    isAttack = true;
    if (arrowHand) arrowHand->SetActive(true);
}

void Bow::OnStart() {
    GetInfoProjectile();
    if (isPlayer) {
        transform().SetLocalPosition(spanwPos);
        transform().SetLocalEulerAngles(spawnRot);
    }
    // Enemy bows take it too; they never call Aim or the player's Shoot, so they never toggle it.
    if (ArrowHand::Instance) arrowHand = &ArrowHand::Instance->gameObject();
}

void Bow::OnLateUpdate() {
    if (!lineRenderer || !a || !b) return;
    const bool pulled = isAttack && !isDeadCharacter && RightArm;
    const platform::Transform* through[3] = {&a->transform, pulled ? &RightArm->transform : &b->transform,
                                             &b->transform};
    platform::LineRenderer& line = *lineRenderer;
    bool same = line.positionCount() == 3;
    for (int i = 0; i < 3 && same; ++i)
        same = through[i] == laid.through[i] && through[i]->worldVersion() == laid.versions[i] &&
               platform::math::SameBits(line.positions[i], laid.points[i]);
    if (same) return;
    if (line.positionCount() != 3) line.SetPositionCount(3);
    for (int i = 0; i < 3; ++i) {
        laid.points[i] = through[i]->position();
        // Read after the position: the version of a pose that is up to date.
        laid.versions[i] = through[i]->worldVersion();
        laid.through[i] = through[i];
        line.SetPosition(i, laid.points[i]);
    }
}

}  // namespace game
