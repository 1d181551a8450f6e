#pragma once
// A small particle effect: particles are emitted at a rate and in bursts from a
// ring (an arc of a circle in the object's x-z plane, from +x toward +z),
// fly outward at a start speed and die at their lifetime. The simulation runs
// every frame on game time and is deterministic (its own random sequence), so
// a renderer can draw the live particles and tests can count them.
// Particles emitted together share one age and one lifetime, so a step ages
// each such group once, and particles that do not move are not stepped at all.
// While the steps keep one length (fixed frames), each group's last step is
// worked out ahead by the same sums, and a step touches only the groups that
// move or end: a health ring of 90 still dots costs a few sums a frame.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <vector>

namespace platform {

struct Particle {
    Vector3 position{0, 0, 0};  // in the simulation space (world, or the object's space)
    Vector3 velocity{0, 0, 0};  // units per second, same space
    float age = 0;              // seconds since emitted
    float lifetime = 1;         // dies when age reaches it
    float size = 1;
    Color color;
};

// Where particles start: on a circle of `radius` in the object's x-z plane, at an
// angle drawn from [0, arc] degrees (arc is used within 0..360).
struct ParticleShape {
    bool enabled = true;  // off: every particle starts at the centre, moving along +y
    float radius = 1;
    float arc = 360;
};

class ParticleSystem : public Component {
public:
    // Seconds of one emission cycle.
    float duration = 5;
    // Starts a new cycle when one ends (else emission stops after one cycle).
    bool loop = true;
    // Starts playing when created.
    bool playOnAwake = true;
    // Seconds a particle lives; 0 or less emits nothing.
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor;
    // Particles per second while emitting.
    float emissionRate = 10;
    // Particles emitted at once at the start of every cycle.
    int burstCount = 0;
    // No more live particles than this.
    int maxParticles = 1000;
    ParticleShape shape;
    // Live particles stay where they were emitted when the object moves (else they move with it).
    bool worldSpace = false;
    // 0 picks a seed from the creation order.
    uint32_t randomSeed = 0;

    // Starts emitting. Called on a stopped system it starts a new cycle, except right
    // after Stop with no frame between (stop, change settings, play): then the cycle goes on.
    void Play();
    // Stops emitting; live particles play out unless `clear`.
    void Stop(bool clear = false);
    // Stop() as a parameterless operation (for buttons and animation events).
    void StopEmitting();
    // Removes every live particle.
    void Clear();
    // Emits `count` particles now, playing or not.
    void Emit(int count);
    // Advances the simulation by `seconds` (the frame update does this with game time).
    void Simulate(float seconds);

    // Started and not stopped (a finished one-cycle system stops once its particles are gone).
    bool isPlaying() const { return playing_; }
    // Playing and still inside its emission (a one-cycle system stops emitting after `duration`).
    bool isEmitting() const;
    // Playing or still showing particles.
    bool IsAlive() const { return playing_ || liveCount() > 0; }
    int particleCount() const { return static_cast<int>(liveCount()); }
    // The live particles, oldest first, each with its age as of now.
    const std::vector<Particle>& particles() const;
    // A particle's position in world space.
    Vector3 WorldPosition(const Particle& p) const;
    // Seconds into the current cycle.
    float time() const { return time_; }

    void OnCreate() override;
    void OnUpdate() override;

private:
    // Particles emitted in one go (one step's emission, or one Emit): they have
    // lived the same steps, so their ages are one sum, and they share a lifetime.
    struct Batch {
        size_t count = 0;  // the next `count` of particles_
        float age = 0;     // as of step agedTo (0: the batch has not lived a step)
        float lifetime = 0;
        uint64_t agedTo = 0;
        // While deaths are foreseen: the step at which to look at it again, and whether it dies there.
        uint64_t lookAt = 0;
        bool diesThen = false;
        bool still = true;     // every velocity is zero: a step moves nothing
        bool settled = false;  // stepped once (which makes a -0 coordinate +0, as every step does)
        bool dead = false;
    };
    void EmitOne();
    float NextUnit();
    size_t liveCount() const { return particles_.size() - goneParticles_; }
    // Drops the dead: those in front (the oldest, the usual deaths: dropped only now and then)
    // and, when `holes`, batches that died behind living ones.
    void DropDead(bool holes) const;
    // Brings a batch's age up to the last step, by the sums the steps would have made.
    void AgeUp(Batch& b) const;
    // Works out, from a batch's age now, at which step of stepLength_ its age reaches its lifetime.
    void Foresee(Batch& b);
    // Marks a batch dead: the front one joins those dropped later, one behind the living leaves a hole.
    void Kill(size_t index, bool& holes);
    // The step's moves and deaths, batch by batch or, with deaths foreseen, only where there are some.
    void StepEach(float seconds, bool& holes);
    void StepForeseen(float seconds, bool& holes);

    // Oldest first. The first goneParticles_ (goneBatches_) are dead and not dropped yet; the
    // ages of the rest are written in on reading (batches_ hold them).
    mutable std::vector<Particle> particles_;
    mutable std::vector<Batch> batches_;
    mutable size_t goneParticles_ = 0, goneBatches_ = 0;
    mutable bool agesWritten_ = true;
    uint64_t steps_ = 0;      // steps that aged the particles
    float stepLength_ = 0;    // seconds of the last step
    int sameSteps_ = 0;       // steps in a row of that length
    bool foreseen_ = false;   // deaths worked out ahead (for steps of stepLength_); ages lag until read
    bool ordered_ = true;     // while foreseen: the live batches' looks come in their order (deaths at the front)
    size_t movers_ = 0;       // live batches with a particle that moves
    // A fresh batch's outlook for a lifetime at stepLength_: steps until the look, and whether it dies then.
    float outlookFor_ = -1;
    uint64_t outlookSteps_ = 0;
    bool outlookDies_ = false;
    float time_ = 0;
    float emitCarry_ = 0;
    uint64_t rng_ = 0;
    bool seeded_ = false;
    bool playing_ = false;
    bool burstDone_ = false;
    long long stopFrame_ = -2;  // frame of the last Stop of a playing system
};

}  // namespace platform
