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
    if (lineRenderer->positionCount() != 3) lineRenderer->SetPositionCount(3);
    const bool pulled = isAttack && !isDeadCharacter && RightArm;
    lineRenderer->SetPosition(0, a->transform.position());
    lineRenderer->SetPosition(1, pulled ? RightArm->transform.position() : b->transform.position());
    lineRenderer->SetPosition(2, b->transform.position());
}

}  // namespace game
