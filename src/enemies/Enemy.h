#pragma once
// The controller of every fighter that opposes the player, one class for six
// kinds. Archers (goblin, skeleton, samurai, boss) make an entrance, then
// shoot in a cycle: each shot replays the player's drag gesture frame by frame
// (a drag point that sinks over a random time), which gives an aim angle and a
// power, and the launch velocity follows from the distance to the player's
// body, the power and a random spread. Melee kinds (rider, walking viking)
// never shoot: they start their attack animation when the player is close, and
// the animation's blow kills the player. Deaths differ for riders, ordinary
// enemies and the boss, which falls first and dies at its second call.
#include "combat/Character.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/data/Template.h"

namespace platform {
class Animator;
}

namespace game {

class Weapon;

class Enemy : public Character {
public:
    enum class TypeEnemy { Goblin = 0, Skelet = 1, Samurai = 2, Boss = 3, Rider = 4, VikingMove = 5 };

    // A bone; the top object that holds it (for a rider: the horse) turns to face the player.
    platform::Ref<platform::GameObject> spineRotationX;
    // The spine bone bent to the aim angle every frame.
    platform::Ref<platform::GameObject> spineRotationY;
    // Every template carries one, melee kinds too: the death sequence tells it.
    platform::Ref<Weapon> weapon;

private:
    platform::Ref<platform::Animator> animator;  // on the enemy's own object, found at start
    platform::Vector3 startPosForce{0, 400, 0};  // start of the simulated drag
    platform::Vector3 newPosForce{0, 400, 0};    // the simulated drag point
    float angleRotationY = 0;                    // aim angle, degrees, in [-35, 35]
    float power = 0;                             // shot power, whole numbers 0..100

public:
    // The player's Body part; nothing happens in the frame update while it is missing.
    platform::Ref<platform::GameObject> target;

private:
    float powerNewForce = 0;       // draw goal of the shot, a whole number in [-600, 99]
    float calculatedNewForce = 0;  // draw progress toward the goal
    float randomTime = 0;          // seconds the draw takes

public:
    // The spawn point it came from; written by the spawner and handed back at death.
    int idSpawn = 0;

private:
    bool isWarn = false;  // a skeleton's or a boss's entrance still plays

public:
    platform::Template prefabBloodBoss;        // blood burst of a boss fatality
    platform::AudioClipRef soundPreSpawnBoss;  // announcement; may be absent
    platform::AudioClipRef soundSpawnBoss;     // appearance
    platform::AudioClipRef soundDropBoss;      // the body hitting the ground
    TypeEnemy typeEnemy = TypeEnemy::Goblin;
    // The entrance is over; target selection offers only such enemies (vikings excepted).
    bool isComplete = false;
    // Set by the spawner on the archers of "Level - 1": the next shot has no spread.
    bool isFirsGoblin = false;
    // Range of the draw duration, seconds.
    float minRandTime = 1;
    float maxRandTime = 2.5f;

private:
    bool isAttack = false;  // a draw is in progress

public:
    // Which bone-axis layout bends spineRotationY (the rig's); tested in the order isX, isZ, isY.
    bool isX = true;
    bool isY = false;
    bool isZ = false;
    // Stunned by the player's skill: no drawing while set.
    bool isStan = false;

private:
    bool isHahaha = false;      // laughing: no drawing while set
    bool isFirst = false;       // a boss has fallen once; every attack step stops
    bool isDontOffset = false;  // the shot being fired has no spread

public:
    // Entrance, then the attack cycle of the archer kinds.
    void OnStart() override;
    // Melee approach, then the draw simulation.
    void OnUpdate() override;
    // Faces the player and takes its Body part as the target.
    void GetTarget();
    // Launch velocity from the distance, the power and the spread; fires.
    void AttackTarget();
    // (x, 0, z), x and z each uniform in [-3, 3].
    platform::Vector3 GetOffset();
    // One attack cycle; `isFirstCycle` skips the rest pose before the draw.
    platform::Routine AnimationEnemy(bool isFirstCycle);
    // This enemy's projectile hit the player.
    void Hahaha() override;
    // Ends the laugh after the "laughting" clip.
    platform::Routine hah();
    void Dead(platform::Vector3 force, platform::GameObject* partBody) override;
    // The melee blow (an animation event).
    void KillHeadPlayer();
    // An animation event: one enemy of the stage fewer.
    void SpawnEnemyBoss();

    // Read-only views for tests and tools.
    float aimAngle() const { return angleRotationY; }
    float shotPower() const { return power; }
    float drawGoal() const { return powerNewForce; }
    float drawProgress() const { return calculatedNewForce; }
    float drawTime() const { return randomTime; }
    platform::Vector3 dragPoint() const { return newPosForce; }
    bool warning() const { return isWarn; }
    bool attacking() const { return isAttack; }
    bool laughing() const { return isHahaha; }
    bool fallen() const { return isFirst; }

private:
    // The spine's last bend, with the axis layout as its rule; held while the draw waits.
    KeptBend bend_;

    void Entrance();
    // Melee kinds set their attack trigger every frame while the target is in reach.
    void MeleeApproach();
    void AdvanceDraw();
    void BendSpine();
    bool Paused() const;
    void StopOwnSound();
    void RemoveOwnCollider();
    void DeadOrdinary(platform::Vector3 force, platform::GameObject* partBody);
    void DeadBoss(platform::Vector3 force, platform::GameObject* partBody);
};

}  // namespace game
