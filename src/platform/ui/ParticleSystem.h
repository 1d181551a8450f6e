#pragma once
// A small particle effect: particles are emitted at a rate and in bursts from a
// ring (an arc of a circle in the object's x-z plane, from +x toward +z),
// fly outward at a start speed and die at their lifetime. The simulation runs
// every frame on game time and is deterministic (its own random sequence), so
// a renderer can draw the live particles and tests can count them.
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
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // A particle's position in world space.
    Vector3 WorldPosition(const Particle& p) const;
    // Seconds into the current cycle.
    float time() const { return time_; }

    void OnCreate() override;
    void OnUpdate() override;

private:
    void EmitOne();
    float NextUnit();

    std::vector<Particle> particles_;
    float time_ = 0;
    float emitCarry_ = 0;
    uint64_t rng_ = 0;
    bool seeded_ = false;
    bool playing_ = false;
    bool burstDone_ = false;
    long long stopFrame_ = -2;  // frame of the last Stop of a playing system
};

}  // namespace platform
