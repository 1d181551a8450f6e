#pragma once
// The fighter the user controls. It never walks: its whole model turns to face
// the selected target, and a one-finger drag sets the pitch of the upper body
// (how high the shot is lifted) and the draw (how fast the arrow leaves).
// Lifting the finger fires. While the finger is down the dotted preview is
// refreshed after every frame.
#include "combat/Character.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
class Animator;
}

namespace game {

class Horse;
class Weapon;

class Player : public Character {
public:
    // The scene's player; set when created.
    static inline platform::Ref<Player> Instance;

    // A bone; the top object of its hierarchy turns to face the target, and the victory turns the bone itself.
    platform::Ref<platform::GameObject> spineRotationX;
    // The bone whose local x rotation shows the aim pitch.
    platform::Ref<platform::GameObject> spineRotationY;
    // The equipped weapon, created at start.
    platform::Ref<Weapon> weapon;

private:
    platform::Ref<platform::Animator> animator;
    platform::Vector3 startPosForce{0, 0, 0};  // drag start point (converted touch point)
    platform::Vector3 newPosForce{0, 0, 0};    // current drag point
    float angleRotationY = 0;                  // aim pitch, degrees, within [-35, 35]
    float timeAnim = 0;                        // power / 100, stored every frame
    // While dragging: the elevation from the pitch (whole). At release: the draw. 0 after a shot.
    float power = 0;
    int touchIdForce = -1;                     // tracked finger; -1 = none

public:
    // The Body part of the selected enemy, or the selected horse; may be absent.
    platform::Ref<platform::GameObject> target;

private:
    platform::Vector3 normilizeTargetPosition{0, 0, 0};  // not used by the player
    // Local Euler angles that make the root face the target; (0, 0, 0): none stored yet.
    platform::Vector3 LookEnemy{0, 0, 0};

public:
    platform::Ref<platform::GameObject> LeftArm;   // the bow is created under it
    platform::Ref<platform::GameObject> RightArm;  // handed to the bow as the hand that pulls the string
    platform::Ref<platform::GameObject> prefabHead;
    platform::Ref<platform::GameObject> Head;

private:
    bool isStartTrajectory = false;  // a drag is in progress: the preview is drawn
    bool isHahaha = false;           // the victory laugh plays: all input is off
    // The upper body's pose before the victory turned it toward the camera; put back when the laugh ends,
    // or every later shot would leave a bow that points backwards.
    platform::Quaternion spineRestRotation;
    // The Euler angles worked out last from the facing's rotation, and the spine's
    // last pitch (the bone's rotation before and after): held still, as they are
    // most frames, neither is worked out again.
    struct FacingAngles {
        bool valid = false;
        platform::Quaternion rotation;
        platform::Vector3 angles{0, 0, 0};
    } facingAngles;
    // The last turn toward a point, as Transform::LookAt works it out: from the same
    // place to the same point it is the same turn (the facing laid back each frame
    // from its angles differs from it in the last bits, so it is set again).
    // It starts as the turn from the origin to itself: none.
    struct Facing {
        platform::Vector3 from{0, 0, 0}, point{0, 0, 0};
        bool turns = false;  // false: the point is where it stands, and it keeps its turn
        platform::Quaternion look;
    } lastTurn;
    KeptBend spinePitch;  // one rule: the pitch about x

public:
    void OnCreate() override;
    // Looks up the animator, creates the weapon, MaxHealth = Health.
    void OnStart() override;
    // Creates every equipped bow of the catalogue under LeftArm; the last becomes the weapon.
    void SpawnWeapon();
    // Faces the fighter and aims at its Body part.
    void Change(Character* character);
    // Faces the horse and aims at the horse itself.
    void Change(Horse* horse);
    // The shooting tutorial's scripted press, drag and release.
    void HelpStart(platform::Vector3 startPos);
    void HelpMove(platform::Vector3 newPos);
    void HelpFire();
    // Input gate, touches, pose.
    void OnUpdate() override;
    // The trajectory preview.
    void OnLateUpdate() override;
    // The hit flash of the camera's blood overlay, ended 1.5 s of real time later.
    void BloodScreen();
    void Damage(float dmg, const platform::Contact* collisionInfo, Projectile* pr) override;
    void Dead(platform::Vector3 force, platform::GameObject* partBody) override;
    // The victory sequence after a boss.
    void HahahaBoss() override;
    // Ends the victory sequence: 4 s of game time, then the stage-complete screen.
    platform::Routine hah();
    // (rx, 0, rz), each uniform in [-0.1, 0.1].
    platform::Vector3 GetOffset();

    // Read-only views for tests and tools.
    float aimPitch() const { return angleRotationY; }
    float drawPower() const { return power; }
    int trackedFinger() const { return touchIdForce; }
    platform::Vector3 dragStart() const { return startPosForce; }
    platform::Vector3 dragPoint() const { return newPosForce; }
    platform::Vector3 facing() const { return LookEnemy; }
    bool dragging() const { return isStartTrajectory; }
    bool laughing() const { return isHahaha; }

private:
    // A screen point 10 units in front of the main camera, divided by 30.
    platform::Vector3 DragPoint(const platform::Vector2& screen) const;
    // Drag rule: pitch from the two points, clamped; power from the pitch; the spine bone shows it.
    void DragTo(const platform::Vector3& point);
    // Muzzle and launch vector toward `aimPoint` for the current drag, without the random offset.
    platform::Vector3 Muzzle() const;
    platform::Vector3 LaunchToward(const platform::Vector3& muzzle, const platform::Vector3& aimPoint,
                                   float& draw) const;
    void SetSpinePitch();
    void Face(const platform::Vector3& point);
    // After a shot: power 0, both points at the pointer in pixels, pitch 0.
    void ResetAfterShot();
    bool InputBlocked() const;
    // At death: the hands, with the bow and the drawn arrow, go with the nearest falling body part.
    void DropHeld();
};

}  // namespace game
