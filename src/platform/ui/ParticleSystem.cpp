#include "platform/ui/ParticleSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"

#include <algorithm>
#include <cmath>

namespace platform {

ARCHERY_RECORD(ParticleShape) {
    record.Field("enabled", &ParticleShape::enabled)
        .Field("radius", &ParticleShape::radius)
        .Field("arc", &ParticleShape::arc);
}

ARCHERY_KIND(ParticleSystem) {
    kind.Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        // Bounded: each live particle costs memory and every emitted one a step of work.
        .Field("emissionRate", &ParticleSystem::emissionRate, {0, 100000})
        .Field("burstCount", &ParticleSystem::burstCount, {0, 100000})
        .Field("maxParticles", &ParticleSystem::maxParticles, {0, 100000})
        .Field("shape", &ParticleSystem::shape)
        .Field("worldSpace", &ParticleSystem::worldSpace)
        .Field("randomSeed", &ParticleSystem::randomSeed)
        .Op("Play", &ParticleSystem::Play)
        .Op("Stop", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::StopEmitting))
        .Op("Clear", &ParticleSystem::Clear);
}

namespace {
long long FrameNow() {
    const World* w = World::CurrentOrNull();
    return w ? w->clock().frameCount : -1;
}
}  // namespace

void ParticleSystem::OnCreate() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnUpdate() {
    if (IsAlive()) Simulate(Time::deltaTime());
}

void ParticleSystem::Play() {
    if (playing_) return;
    playing_ = true;
    // Stop, change the settings and play again in one frame (a gauge refreshed
    // every frame): the cycle goes on, so bursts do not fire again every frame.
    if (stopFrame_ == FrameNow()) return;
    time_ = 0;
    emitCarry_ = 0;
    burstDone_ = false;
}

void ParticleSystem::Stop(bool clear) {
    if (playing_) stopFrame_ = FrameNow();
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::StopEmitting() { Stop(false); }

void ParticleSystem::Clear() {
    particles_.clear();
    batches_.clear();
    goneParticles_ = goneBatches_ = 0;
    movers_ = 0;
    ordered_ = true;
}

const std::vector<Particle>& ParticleSystem::particles() const {
    if (goneParticles_ > 0) DropDead(false);
    if (!agesWritten_) {
        size_t i = 0;
        for (Batch& b : batches_) {
            AgeUp(b);
            for (size_t end = i + b.count; i < end; ++i) particles_[i].age = b.age;
        }
        agesWritten_ = true;
    }
    return particles_;
}

void ParticleSystem::AgeUp(Batch& b) const {
    for (; b.agedTo < steps_; ++b.agedTo) b.age += stepLength_;
}

namespace {
// Past this many steps ahead a batch is looked at again instead (a lifetime of hours, or one an age
// too large to grow by a step never reaches).
constexpr uint64_t kLookAhead = 4096;
}  // namespace

void ParticleSystem::Foresee(Batch& b) {
    AgeUp(b);
    const bool fresh = math::Bits(b.age) == 0;
    if (fresh && math::SameBits(b.lifetime, outlookFor_)) {
        b.lookAt = steps_ + outlookSteps_;
        b.diesThen = outlookDies_;
        return;
    }
    float age = b.age;
    uint64_t n = 0;
    bool dies = false;
    while (n < kLookAhead) {
        age += stepLength_;
        ++n;
        if (!(age < b.lifetime)) {
            dies = true;
            break;
        }
    }
    b.lookAt = steps_ + n;
    b.diesThen = dies;
    if (fresh) {
        outlookFor_ = b.lifetime;
        outlookSteps_ = n;
        outlookDies_ = dies;
    }
}

void ParticleSystem::DropDead(bool holes) const {
    if (holes) {
        size_t from = 0, kept = 0, keptBatches = 0;
        for (const Batch& b : batches_) {
            const size_t end = from + b.count;
            if (!b.dead) {
                if (kept != from) std::move(particles_.begin() + from, particles_.begin() + end, particles_.begin() + kept);
                kept += b.count;
                batches_[keptBatches++] = b;
            }
            from = end;
        }
        particles_.resize(kept);
        batches_.resize(keptBatches);
    } else {
        particles_.erase(particles_.begin(), particles_.begin() + static_cast<std::ptrdiff_t>(goneParticles_));
        batches_.erase(batches_.begin(), batches_.begin() + static_cast<std::ptrdiff_t>(goneBatches_));
    }
    goneParticles_ = goneBatches_ = 0;
}

bool ParticleSystem::isEmitting() const { return playing_ && (loop || time_ < duration); }

void ParticleSystem::Emit(int count) {
    if (!(startLifetime > 0)) return;  // a lifetime of 0, negative or NaN shows nothing
    const size_t cap = static_cast<size_t>(std::max(0, maxParticles));
    for (int i = 0; i < count && liveCount() < cap; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    Vector3 pos(0, 0, 0), dir(0, 1, 0);
    if (shape.enabled) {
        // Out-of-range arcs (a health ratio above 1 or below 0) are held to a full or empty circle.
        const float arc = std::isnan(shape.arc) ? 0.f : std::clamp(shape.arc, 0.f, 360.f);
        const float a = glm::radians(arc * NextUnit());
        dir = {std::cos(a), 0, std::sin(a)};
        pos = dir * shape.radius;
    }
    Particle p;
    p.position = pos;
    p.velocity = dir * startSpeed;
    if (worldSpace) {
        p.position = transform().TransformPoint(pos);
        p.velocity = transform().rotation() * p.velocity;
    }
    p.lifetime = startLifetime;
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
    const bool still = p.velocity.x == 0 && p.velocity.y == 0 && p.velocity.z == 0;
    // A batch not stepped yet, of the same lifetime, takes it (ages start at exactly 0).
    Batch* last = batches_.size() > goneBatches_ ? &batches_.back() : nullptr;
    if (last && last->agedTo == steps_ && math::Bits(last->age) == 0 &&
        math::SameBits(last->lifetime, p.lifetime)) {
        ++last->count;
        if (last->still && !still) ++movers_;
        last->still = last->still && still;
    } else {
        Batch b;
        b.count = 1;
        b.lifetime = p.lifetime;
        b.agedTo = steps_;
        b.still = still;
        if (!still) ++movers_;
        if (foreseen_) {
            Foresee(b);
            if (last && b.lookAt < last->lookAt) ordered_ = false;
        }
        batches_.push_back(b);
    }
}

float ParticleSystem::NextUnit() {
    if (!seeded_) {
        seeded_ = true;
        rng_ = randomSeed ? randomSeed : 0x5eed0000ull + creationOrder();
    }
    // splitmix64: small, fast and the same on every machine.
    uint64_t z = (rng_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) / 16777216.f;  // [0, 1)
}

void ParticleSystem::Simulate(float seconds) {
    if (!(seconds > 0)) return;
    // Every particle ages by `seconds` and moves by its velocity times them, and those whose age has
    // reached their lifetime die: batch by batch, the same sums in the same order as particle by particle.
    // A still particle's move adds a zero, which changes nothing once it has been done (and a -0 became +0),
    // unless the step is endless (zero times infinity).
    if (!math::SameBits(seconds, stepLength_)) {
        if (foreseen_)
            for (size_t i = goneBatches_; i < batches_.size(); ++i) AgeUp(batches_[i]);
        foreseen_ = false;
        stepLength_ = seconds;
        sameSteps_ = 0;
        outlookFor_ = -1;
    }
    ++steps_;
    ++sameSteps_;
    bool holes = false;
    if (foreseen_) StepForeseen(seconds, holes);
    else StepEach(seconds, holes);
    // The dead in front are dropped once they outnumber the living, so each is moved about once.
    if (holes || goneParticles_ > liveCount() + 64) DropDead(holes);
    // A few steps of one length: fixed frames. From here each batch's end is worked out ahead.
    constexpr int kSteady = 4;
    if (!foreseen_ && sameSteps_ >= kSteady && std::isfinite(seconds)) {
        foreseen_ = true;
        ordered_ = true;
        for (size_t i = goneBatches_; i < batches_.size(); ++i) {
            Foresee(batches_[i]);
            if (i > goneBatches_ && batches_[i].lookAt < batches_[i - 1].lookAt) ordered_ = false;
        }
    }
    agesWritten_ = liveCount() == 0;
    if (isEmitting()) {
        if (!burstDone_) {
            burstDone_ = true;
            Emit(burstCount);
        }
        if (emissionRate > 0) {
            emitCarry_ += emissionRate * seconds;
            const float whole = std::floor(emitCarry_);
            emitCarry_ -= whole;
            Emit(static_cast<int>(std::min(whole, static_cast<float>(std::max(0, maxParticles)))));
        }
        time_ += seconds;
        if (time_ >= duration) {
            if (loop && duration > 0) {
                time_ = std::fmod(time_, duration);
                burstDone_ = false;
            } else {
                time_ = std::max(0.f, duration);
            }
        }
    }
    if (playing_ && !isEmitting() && liveCount() == 0) playing_ = false;
}

void ParticleSystem::Kill(size_t index, bool& holes) {
    Batch& b = batches_[index];
    b.dead = true;
    if (!b.still) --movers_;
    if (index == goneBatches_) {
        ++goneBatches_;
        goneParticles_ += b.count;
    } else {
        holes = true;  // a shorter life emitted after a longer one
    }
}

void ParticleSystem::StepEach(float seconds, bool& holes) {
    const bool finite = std::isfinite(seconds);
    size_t from = goneParticles_;
    for (size_t i = goneBatches_; i < batches_.size(); ++i) {
        Batch& b = batches_[i];
        const size_t end = from + b.count;
        if (!(b.still && b.settled && finite))
            for (size_t k = from; k < end; ++k) particles_[k].position += particles_[k].velocity * seconds;
        b.settled = true;
        b.age += seconds;
        b.agedTo = steps_;
        if (!(b.age < b.lifetime)) Kill(i, holes);
        from = end;
    }
}

void ParticleSystem::StepForeseen(float seconds, bool& holes) {
    // Moves: every batch while one moves, else only those not stepped yet (the last emitted, at the back).
    if (movers_ > 0) {
        size_t from = goneParticles_;
        for (size_t i = goneBatches_; i < batches_.size(); ++i) {
            Batch& b = batches_[i];
            const size_t end = from + b.count;
            if (!(b.still && b.settled))
                for (size_t k = from; k < end; ++k) particles_[k].position += particles_[k].velocity * seconds;
            b.settled = true;
            from = end;
        }
    } else {
        size_t end = particles_.size();
        for (size_t i = batches_.size(); i > goneBatches_ && !batches_[i - 1].settled; --i) {
            Batch& b = batches_[i - 1];
            for (size_t k = end - b.count; k < end; ++k) particles_[k].position += particles_[k].velocity * seconds;
            b.settled = true;
            end -= b.count;
        }
    }
    // Deaths: where a batch's look falls on this step. In order, only the front can have one.
    while (ordered_ && goneBatches_ < batches_.size() && batches_[goneBatches_].lookAt == steps_) {
        Batch& b = batches_[goneBatches_];
        if (b.diesThen) {
            Kill(goneBatches_, holes);
        } else {
            Foresee(b);  // looked far ahead and still alive: look again later
            ordered_ = false;
        }
    }
    if (ordered_) return;
    bool ordered = true;
    uint64_t lastLook = 0;
    for (size_t i = goneBatches_; i < batches_.size(); ++i) {
        Batch& b = batches_[i];
        if (b.dead) continue;
        if (b.lookAt == steps_) {
            if (b.diesThen) {
                Kill(i, holes);
                continue;
            }
            Foresee(b);
        }
        ordered = ordered && b.lookAt >= lastLook;
        lastLook = b.lookAt;
    }
    ordered_ = ordered;
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return worldSpace ? p.position : transform().TransformPoint(p.position);
}

}  // namespace platform
