#include "combat/Arrow.h"

#include "combat/BloodController.h"
#include "combat/Character.h"
#include "combat/DetectCollision.h"
#include "enemies/Horse.h"
#include "flow/SoundController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Rigidbody.h"

using game::Arrow;

ARCHERY_KIND(Arrow) {
    kind.Base<game::Projectile>().Field("rigidbody", &Arrow::rigidbody).Field("blaid", &Arrow::blaid);
}

namespace game {

using platform::GameObject;
using platform::Vector3;

namespace {
// How long an arrow stuck in the ground stays.
constexpr float kGroundLifetime = 7;
}  // namespace

void Arrow::OnCreate() {
    if (!rigidbody) rigidbody = gameObject().GetComponent<platform::Rigidbody>();
}

void Arrow::OnPhysicsStep() {
    if (isStick || !rigidbody) return;
    const Vector3 v = rigidbody->velocity();
    if (v != Vector3(0, 0, 0)) transform().SetRotation(platform::math::LookRotation(v, Vector3(0, 1, 0)));
}

void Arrow::OnContact(const platform::Contact& contact) {
    if (isStick) return;
    // Even a contact that is then ignored (the shooter's own body) takes the blade off.
    if (blaid) blaid->SetActive(false);
    GameObject* struck = contact.gameObject.Get();
    if (!struck) return;

    if (struck->CompareTag("Enemy") || struck->CompareTag("Player")) {
        auto* zone = struck->GetComponent<DetectCollision>();
        if (!zone) {
            platform::Debug::LogError("Arrow: '" + struck->Path() + "' is tagged " + struck->tag +
                                      " but has no DetectCollision");
            return;
        }
        if (zone->character == parentCharacter) return;  // the shooter's own body: fly on
        if (struck->CompareTag("Player") && parentCharacter) parentCharacter->Hahaha();
        Damage(contact);
        if (SoundController::Instance) SoundController::Instance->PlayArrowHit();
        Stick();
    } else if (struck->CompareTag("Ground")) {
        platform::Destroy(gameObject(), kGroundLifetime);
        Stick();
    } else if (struck->CompareTag("Horse")) {
        platform::Debug::Log("Horse");
        if (auto* horse = struck->transform.root().gameObject().GetComponent<Horse>()) horse->Damage(damage);
        if (BloodController::Instance) {
            const platform::Template blood = BloodController::Instance->GetBlood(CharacterBody::PartTypes::Head);
            if (blood)
                platform::Instantiate(blood, contact.GetContact(0).point,
                                      platform::math::LookRotation(-transform().forward()));
        }
        // Not attached: it stays where the horse was struck.
        Stick();
    }
    // Anything else: it keeps flying and may strike something later.
}

void Arrow::Damage(const platform::Contact& collisionInfo) {
    GameObject* struck = collisionInfo.gameObject.Get();
    // It moves with the part from now on, ragdoll included.
    transform().SetParent(&struck->transform, true);
    if (auto* own = gameObject().GetComponent<platform::Collider>()) platform::Destroy(own);
    if (auto* zone = struck->GetComponent<DetectCollision>()) zone->Hit(damage, &collisionInfo, this);
}

void Arrow::Stick() {
    isStick = true;
    if (rigidbody) rigidbody->isKinematic = true;
}

}  // namespace game
