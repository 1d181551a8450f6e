#include "combat/Player.h"

#include "combat/Bow.h"
#include "combat/DestroyerCharacter.h"
#include "combat/DragRule.h"
#include "combat/HelpHand.h"
#include "combat/HelpHandHorse.h"
#include "combat/Trajectory.h"
#include "combat/Weapon.h"
#include "economy/DB.h"
#include "economy/Data_LoaderController.h"
#include "economy/WeaponSO.h"
#include "enemies/Congratulation.h"
#include "enemies/Horse.h"
#include "flow/GameOver.h"
#include "flow/PauseController.h"
#include "flow/SoundController.h"
#include "flow/StageComplete.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/Registry.h"
#include "platform/input/Camera.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/BloodOverlay.h"
#include "platform/ui/UiInput.h"

#include <algorithm>
#include <cmath>
#include <limits>

using game::Player;

ARCHERY_KIND(Player) {
    kind.Base<game::Character>()
        .Field("spineRotationX", &Player::spineRotationX)
        .Field("spineRotationY", &Player::spineRotationY)
        .Field("LeftArm", &Player::LeftArm)
        .Field("RightArm", &Player::RightArm)
        .Field("prefabHead", &Player::prefabHead)
        .Field("Head", &Player::Head)
        .Op("SpawnWeapon", &Player::SpawnWeapon)
        .Op("HelpFire", &Player::HelpFire)
        .Op("BloodScreen", &Player::BloodScreen)
        .Op("HahahaBoss", &Player::HahahaBoss);
}

namespace game {

using platform::GameObject;
using platform::Vector2;
using platform::Vector3;

namespace {

[[maybe_unused]] const bool registered = platform::Engine::AddResetHook([] { Player::Instance = nullptr; });

constexpr float kOffset = 0.1f;         // the release's random spread on x and z

using platform::math::SameBits;

// The world point tutorial shots fly toward when nothing is selected.
const Vector3 kTutorialAimPoint{10, 0, 0};

}  // namespace

void Player::OnCreate() { Instance = this; }

void Player::OnStart() {
    animator = gameObject().GetComponent<platform::Animator>();
    if (!animator) animator = gameObject().GetComponentInChildren<platform::Animator>(true);
    SpawnWeapon();
    MaxHealth = Health;
}

// ---------------------------------------------------------------- weapon

void Player::SpawnWeapon() {
    if (!DB::Instance || !DB::Instance->Bows || !LeftArm) return;
    for (const Weapons& entry : DB::Instance->Bows->Bows) {
        if (!entry.isEquip) continue;
        GameObject* instance = platform::Instantiate(entry.prefabWeapon, &LeftArm->transform);
        if (!instance) continue;
        weapon = instance->GetComponent<Weapon>();
        if (auto* bow = instance->GetComponent<Bow>()) {
            bow->isPlayer = true;
            bow->RightArm = RightArm;
        }
        if (weapon) weapon->parametrWeapon = entry.parametrWeapon;
    }
}

// ---------------------------------------------------------------- facing

void Player::Face(const Vector3& point) {
    // The fallen archer does not turn to the next target: its body lies where it fell.
    if (!spineRotationX || isDead) return;
    platform::Transform& root = spineRotationX->transform.root();
    const Vector3 from = root.position();
    if (!SameBits(lastTurn.from, from) || !SameBits(lastTurn.point, point)) {
        const Vector3 dir = point - from;
        lastTurn.from = from;
        lastTurn.point = point;
        lastTurn.turns = !platform::math::NoDirection(dir);
        if (lastTurn.turns) lastTurn.look = platform::math::LookRotation(dir, Vector3(0, 1, 0));
    }
    // As LookAt: a point where it stands leaves its turn as it was.
    if (lastTurn.turns) root.SetRotation(lastTurn.look);
    const platform::Quaternion rotation = root.localRotation();
    if (!facingAngles.valid || !SameBits(rotation, facingAngles.rotation))
        facingAngles = {true, rotation, root.localEulerAngles()};
    LookEnemy = facingAngles.angles;
}

void Player::Change(Character* character) {
    if (!character) return;
    Face(character->transform().position());
    // The last Body entry wins; with none the old target stays.
    for (const CharacterBody& entry : character->CharacterBodies)
        if (entry.partType == CharacterBody::PartTypes::Body) target = entry.part;
}

void Player::Change(Horse* horse) {
    if (!horse) return;
    Face(horse->transform().position());
    target = &horse->gameObject();
}

// ---------------------------------------------------------------- drag and release

Vector3 Player::DragPoint(const Vector2& screen) const {
    platform::Camera* camera = platform::Camera::main();
    if (!camera) return Vector3(0, 0, 0);
    return camera->ScreenToWorldPoint(Vector3(screen, DragRule::kDragDepth)) / DragRule::kDragScale;
}

void Player::SetSpinePitch() {
    if (!spineRotationY) return;
    platform::Transform& bone = spineRotationY->transform;
    Bend(bone, angleRotationY, 0, spinePitch,
         [&](const platform::Transform& b) { return Vector3(angleRotationY, 0, b.localEulerAngles().z); });
}

void Player::DragTo(const Vector3& point) {
    newPosForce = point;
    angleRotationY = DragRule::Pitch(startPosForce, newPosForce, angleRotationY);
    power = DragRule::Elevation(angleRotationY);
    SetSpinePitch();
}

Vector3 Player::Muzzle() const {
    if (!weapon) return transform().position();
    return weapon->startFirePos ? weapon->startFirePos->transform.position() : weapon->transform().position();
}

Vector3 Player::LaunchToward(const Vector3& muzzle, const Vector3& aimPoint, float& draw) const {
    draw = DragRule::Draw(glm::distance(startPosForce, newPosForce));
    return DragRule::Launch(muzzle, aimPoint, power, draw);
}

void Player::ResetAfterShot() {
    power = 0;
    // Pixels, not a converted drag point: a later tap without a move measures
    // its draw against this stale point.
    startPosForce = platform::Input::mousePosition();
    newPosForce = platform::Input::mousePosition();
    angleRotationY = std::clamp((startPosForce.y - newPosForce.y) / -5.f, -DragRule::kPitchLimit, DragRule::kPitchLimit);
}

Vector3 Player::GetOffset() {
    const float rx = platform::Random::Range(-kOffset, kOffset);
    const float rz = platform::Random::Range(-kOffset, kOffset);
    return Vector3(rx, 0, rz);
}

bool Player::InputBlocked() const {
    if (isDead || isHahaha) return true;
    if (PauseController::Instance && PauseController::Instance->isStatusPause) return true;
    if (HelpHand::Instance) return true;
    if (HelpHandHorse::Instance && HelpHandHorse::Instance->hand && HelpHandHorse::Instance->hand->activeInHierarchy())
        return true;
    return false;
}

void Player::OnUpdate() {
    if (InputBlocked()) return;

    for (const platform::Touch& touch : platform::Input::touches()) {
        // A finger that went down on the interface (the pause button, the pause
        // panel's Continue) is the interface's: no draw, no shot.
        if (platform::UiInput::IsInterfaceFinger(touch.fingerId)) continue;
        if (touchIdForce == -1) touchIdForce = touch.fingerId;
        if (touch.fingerId != touchIdForce) continue;
        switch (touch.phase) {
        case platform::TouchPhase::Began:
            startPosForce = DragPoint(touch.position);
            if (weapon) weapon->Aim();
            break;
        case platform::TouchPhase::Stationary:
            break;
        case platform::TouchPhase::Moved:
            isStartTrajectory = true;
            DragTo(DragPoint(touch.position));
            break;
        case platform::TouchPhase::Ended:
        case platform::TouchPhase::Canceled: {
            isStartTrajectory = false;
            touchIdForce = -1;
            if (!target) {
                // No shot; the rest of the touches and the pose wait for the next frame.
                if (Trajectory::Instance) Trajectory::Instance->DisableTrajectory();
                return;
            }
            if (weapon) {
                const Vector3 muzzle = Muzzle();
                float draw = 0;
                const Vector3 launch = LaunchToward(muzzle, target->transform.position(), draw);
                power = draw;
                Fire(weapon.Get(), launch + GetOffset(), muzzle, target.Get(), true);
            }
            ResetAfterShot();
            if (Trajectory::Instance) Trajectory::Instance->DisableTrajectory();
            // The next listed touch is adopted at once: touchIdForce is free again.
            break;
        }
        }
    }

    // Pose: the draw cycle scrubbed by power, the facing, the pitch.
    timeAnim = power / 100.f;
    if (animator) animator->Play("ArcherIdle", 0, power / 100.f);
    if (LookEnemy != Vector3(0, 0, 0) && spineRotationX) spineRotationX->transform.root().SetLocalEulerAngles(LookEnemy);
    SetSpinePitch();
}

void Player::OnLateUpdate() {
    // Not behind the input gate: a drag held through a pause keeps its preview.
    if (!isStartTrajectory || !target || !weapon || !Trajectory::Instance) return;
    const Vector3 muzzle = Muzzle();
    float draw = 0;
    const Vector3 launch = LaunchToward(muzzle, target->transform.position(), draw);
    Trajectory::Instance->SetTrajectory(launch, muzzle, 1, draw);
}

// ---------------------------------------------------------------- tutorial

void Player::HelpStart(Vector3 startPos) {
    startPosForce = startPos;
    if (weapon) weapon->Aim();
}

// A real drag without isStartTrajectory: no preview while the tutorial plays.
void Player::HelpMove(Vector3 newPos) { DragTo(newPos); }

void Player::HelpFire() {
    GameObject* look = target ? target.Get() : &gameObject();
    const Vector3 aimPoint = target ? target->transform.position() : kTutorialAimPoint;
    if (weapon) {
        const Vector3 muzzle = Muzzle();
        float draw = 0;
        const Vector3 launch = LaunchToward(muzzle, aimPoint, draw);
        power = draw;
        Fire(weapon.Get(), launch + GetOffset(), muzzle, look, true);
    }
    ResetAfterShot();
}

// ---------------------------------------------------------------- hits, death, victory

void Player::BloodScreen() {
    platform::Camera* camera = platform::Camera::main();
    if (!camera) return;
    platform::Ref<platform::BloodOverlay> overlay = camera->gameObject().GetComponent<platform::BloodOverlay>();
    if (!overlay) return;
    overlay->fadeSpeed = 10;
    overlay->maxAlpha = 0.4f;
    overlay->minAlpha = 0.4f;
    // Each hit schedules its own restore, so an earlier hit's restore also ends a later flash.
    platform::Tween::DelayedCall(
        1.5f,
        [overlay] {
            if (!overlay) return;
            overlay->fadeSpeed = 0.5f;
            overlay->maxAlpha = 0;
            overlay->minAlpha = 0;
        },
        /*realTime=*/true);
}

void Player::Damage(float dmg, const platform::Contact* collisionInfo, Projectile* pr) {
    Character::Damage(dmg, collisionInfo, pr);
    BloodScreen();
}

void Player::Dead(Vector3 force, GameObject* partBody) {
    // An enemy reaching the fallen archer kills it again: the defeat screen must not open a second time,
    // which would refill it and take its reward button away while a video is showing.
    if (isDead) return;
    Character::Dead(force, partBody);
    if (weapon) weapon->DeadCharacter();
    DropHeld();
    // At rest, the fallen archer freezes as the other dead do, so the arrows and blows that keep
    // coming while the defeat screen shows stick in it instead of setting it moving again.
    if (DestroyerCharacter::Instance) DestroyerCharacter::Instance->FreezeWhenSettled(&gameObject());
    if (GameOver::Instance) GameOver::Instance->OpenGameOver();
}

void Player::DropHeld() {
    // The hands are bones the ragdoll does not move: they go to the nearest
    // falling part, so they and what they hold come down with the body instead
    // of hanging in the air.
    auto drop = [this](GameObject& held) {
        GameObject* nearest = nullptr;
        float best = std::numeric_limits<float>::infinity();
        for (const CharacterBody& entry : CharacterBodies) {
            if (!entry.part || !entry.part->GetComponent<platform::Rigidbody>()) continue;
            const float d = glm::distance(entry.part->transform.position(), held.transform.position());
            if (d < best) {
                best = d;
                nearest = entry.part.Get();
            }
        }
        if (nearest) held.transform.SetParent(&nearest->transform, /*keepWorld=*/true);
    };
    // The hands carry the bow and the drawn arrow.
    if (LeftArm) drop(*LeftArm);
    if (RightArm) drop(*RightArm);
}

void Player::HahahaBoss() {
    if (Congratulation::Instance) Congratulation::Instance->OpenCongratulation();
    if (SoundController::Instance) SoundController::Instance->PlayVictory();
    if (spineRotationX && !isHahaha) spineRestRotation = spineRotationX->transform.localRotation();
    isHahaha = true;
    if (spineRotationX) spineRotationX->transform.SetLocalEulerAngles(Vector3(0, 175, 0));
    if (weapon) weapon->DisableAttack();

    platform::Ref<Player> self = this;
    platform::Tween::DelayedCall(
        3,
        [self] {
            platform::Tween::DelayedCall(
                1, [] { if (SoundController::Instance) SoundController::Instance->PlayHappy(); }, true);
            if (!self) return;
            // The two laughs alternate from one victory to the next, starting with the second.
            const bool firstLaugh =
                Data_LoaderController::HasKey("AnimHappy") && !Data_LoaderController::GetBool("AnimHappy");
            if (self->animator) self->animator->SetTrigger(firstLaugh ? "HahahaBoss_1" : "HahahaBoss_2");
            Data_LoaderController::SetBool("AnimHappy", firstLaugh);
            self->StartRoutine(self->hah());
        },
        /*realTime=*/true);
}

platform::Routine Player::hah() {
    co_await platform::WaitForSeconds(4);
    isHahaha = false;
    if (spineRotationX) spineRotationX->transform.SetLocalRotation(spineRestRotation);
    platform::Debug::Log("OpenStageComplete");
    if (StageComplete::Instance) StageComplete::Instance->OpenStageComplete();
}

}  // namespace game
