// Particle systems: ring emission on its arc, the health ring refreshed every
// frame, simulation spaces, one-shot cycles, and a random sequence of their own.
#include "platform/core/Random.h"
#include "platform/ui/ParticleSystem.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;
using testing_support::TestWorld;

namespace {

ParticleSystem* Build(TestWorld& w, const std::string& fields, const std::string& name = "Ring",
                      const std::string& placement = R"("position": [10, 0, 0])") {
    const std::string json = R"({"objects": [{"name": ")" + name + "\", " + placement +
                             R"(, "components": [{"type": "ParticleSystem", )" + fields + "}]}]}";
    EXPECT_EQ(w.Build(json), "");
    GameObject* go = w.Find(name);
    return go ? go->GetComponent<ParticleSystem>() : nullptr;
}

// Angle in degrees of a particle around the emitter's centre, from +x toward +z, and its distance.
void Polar(const ParticleSystem& ps, const Particle& p, float& degrees, float& distance) {
    const Vector3 d = ps.WorldPosition(p) - ps.transform().position();
    degrees = glm::degrees(std::atan2(d.z, d.x));
    if (degrees < 0) degrees += 360;
    distance = std::sqrt(d.x * d.x + d.z * d.z);
    EXPECT_NEAR(d.y, 0, 1e-4);
}

TEST(Particles, RingEmitsOnItsArcAtItsRate) {
    TestWorld w;
    ParticleSystem* ps = Build(w, R"("startLifetime": 5, "startSpeed": 0, "emissionRate": 120,
                                     "shape": {"radius": 2, "arc": 90}, "randomSeed": 7)");
    ASSERT_NE(ps, nullptr);
    EXPECT_TRUE(ps->isPlaying());  // played on creation
    w.Frames(60);
    EXPECT_NEAR(ps->particleCount(), 120, 1);
    float lowest = 360, highest = 0;
    for (const Particle& p : ps->particles()) {
        float deg = 0, dist = 0;
        Polar(*ps, p, deg, dist);
        EXPECT_NEAR(dist, 2, 1e-4);
        EXPECT_LE(deg, 90.001f);
        lowest = std::min(lowest, deg);
        highest = std::max(highest, deg);
    }
    // Spread over the arc, not piled at one angle.
    EXPECT_LT(lowest, 15);
    EXPECT_GT(highest, 75);
}

TEST(Particles, HealthRingStoppedAndReplayedEveryFrameKeepsASteadyRing) {
    TestWorld w;
    ParticleSystem* ps = Build(w, R"("startLifetime": 1, "startSpeed": 0, "emissionRate": 60, "burstCount": 20,
                                     "shape": {"radius": 1, "arc": 360})");
    ASSERT_NE(ps, nullptr);
    // What a target marker does each frame: stop, set lifetime and arc from the health ratio, play.
    auto refresh = [&](float ratio, int frames) {
        for (int i = 0; i < frames; ++i) {
            ps->Stop();
            ps->startLifetime = ratio;
            ps->shape.arc = 360 * ratio;
            ps->Play();
            w.Frames(1);
        }
    };
    refresh(0.5f, 120);
    // rate x lifetime; a burst fired again on every replay would give hundreds.
    EXPECT_NEAR(ps->particleCount(), 30, 2);
    for (const Particle& p : ps->particles()) {
        float deg = 0, dist = 0;
        Polar(*ps, p, deg, dist);
        EXPECT_LE(deg, 180.001f);
    }
    refresh(0.25f, 60);
    EXPECT_NEAR(ps->particleCount(), 15, 2);
    for (const Particle& p : ps->particles()) {
        float deg = 0, dist = 0;
        Polar(*ps, p, deg, dist);
        EXPECT_LE(deg, 90.001f);
    }
    // Health at or below zero: nothing is emitted and the ring empties.
    refresh(-0.2f, 60);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying());
}

TEST(Particles, WorldSpaceParticlesStayWhereTheyWereEmitted) {
    for (bool worldSpace : {true, false}) {
        SCOPED_TRACE(worldSpace ? "world" : "local");
        TestWorld w;
        ParticleSystem* ps = Build(w, std::string(R"("startLifetime": 5, "startSpeed": 1, "emissionRate": 0,
            "burstCount": 10, "shape": {"enabled": false}, "worldSpace": )") + (worldSpace ? "true" : "false"));
        ASSERT_NE(ps, nullptr);
        w.Frames(1);
        ASSERT_EQ(ps->particleCount(), 10);
        const Vector3 before = ps->WorldPosition(ps->particles()[0]);
        ps->transform().SetPosition(ps->transform().position() + Vector3(5, 0, 0));
        w.Frames(30);  // half a second up along +y at speed 1
        const Vector3 after = ps->WorldPosition(ps->particles()[0]);
        EXPECT_NEAR(after.x - before.x, worldSpace ? 0 : 5, 1e-4);
        EXPECT_NEAR(after.y - before.y, 0.5f, 1e-3);
    }
}

TEST(Particles, OneCycleSystemEndsAndStartsAgainOnPlay) {
    TestWorld w;
    ParticleSystem* ps = Build(w, R"("playOnAwake": false, "loop": false, "duration": 1, "startLifetime": 0.5,
                                     "emissionRate": 30, "burstCount": 5)");
    ASSERT_NE(ps, nullptr);
    w.Frames(10);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Play();
    w.Frames(1);
    EXPECT_EQ(ps->particleCount(), 5);  // the burst at the cycle's start
    w.Frames(60);  // a little past the one-second cycle
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_GT(ps->particleCount(), 0);
    w.Frames(35);  // the last ones die half a second after emission ended
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->IsAlive());
    w.Frames(5);
    ps->Play();  // a later play starts a fresh cycle, burst included
    w.Frames(1);
    EXPECT_EQ(ps->particleCount(), 5);
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST(Particles, UseTheirOwnRandomSequenceAndRepeatForOneSeed) {
    TestWorld w;
    ParticleSystem* a = Build(w, R"("startSpeed": 0, "emissionRate": 60, "randomSeed": 3)", "A");
    ParticleSystem* b = Build(w, R"("startSpeed": 0, "emissionRate": 60, "randomSeed": 3)", "B");
    ASSERT_TRUE(a && b);
    Random::InitState(42);
    const uint32_t expected = Random::Next();
    Random::InitState(42);
    a->Simulate(0.5f);
    b->Simulate(0.5f);
    // Effects never shift the game's own draws.
    EXPECT_EQ(Random::Next(), expected);
    ASSERT_EQ(a->particleCount(), b->particleCount());
    ASSERT_GT(a->particleCount(), 0);
    for (int i = 0; i < a->particleCount(); ++i)
        EXPECT_EQ(a->particles()[i].position, b->particles()[i].position) << i;
}

// Particles emitted together are aged as one and their ages written in only when read: a system read
// only now and then must show what one read every step shows, through lives cut short behind longer
// ones (the ring after a hit), still and moving particles, and uneven steps.
TEST(Particles, ReadNowAndThenTheyAreWhatTheyAreWhenReadEveryStep) {
    TestWorld w;
    const char* fields = R"("startLifetime": 1, "startSpeed": 0, "emissionRate": 90, "maxParticles": 90,
                            "shape": {"radius": 0.6, "arc": 360}, "worldSpace": true, "randomSeed": 5)";
    ParticleSystem* watched = Build(w, fields, "Watched");
    ParticleSystem* left = Build(w, fields, "Left");
    ASSERT_TRUE(watched && left);
    const float steps[] = {1.f / 60, 1.f / 60, 1.f / 30, 0.004f, 1.f / 60};
    for (int i = 0; i < 400; ++i) {
        for (ParticleSystem* ps : {watched, left}) {
            if (i % 50 == 0) {  // a hit, then a heal: shorter lives emitted behind longer ones, and back
                ps->Stop();
                ps->startLifetime = i % 100 == 0 ? 0.3f : 1.f;
                ps->startSpeed = i % 150 == 0 ? 0.f : 0.5f;
                ps->Play();
            }
            ps->Simulate(steps[i % 5]);
        }
        ASSERT_EQ(watched->particleCount(), left->particleCount()) << i;
        for (const Particle& p : watched->particles()) ASSERT_LT(p.age, p.lifetime) << i;
        if (i % 37 == 0 || i == 399) {
            const std::vector<Particle>& a = watched->particles();
            const std::vector<Particle>& b = left->particles();
            ASSERT_EQ(a.size(), b.size()) << i;
            for (size_t k = 0; k < a.size(); ++k) {
                EXPECT_EQ(a[k].age, b[k].age) << i << " " << k;
                EXPECT_EQ(a[k].position, b[k].position) << i << " " << k;
            }
        }
    }
    // Ages fall from the oldest, first, to the newest, just emitted; the last 50 steps (0.16 s each five)
    // were at full life, so the oldest has lived most of those.
    const std::vector<Particle>& last = left->particles();
    ASSERT_GT(last.size(), 10u);
    EXPECT_GT(last.front().age, 0.5f);
    EXPECT_LT(last.back().age, 0.05f);
    for (size_t k = 1; k < last.size(); ++k) EXPECT_LE(last[k].age, last[k - 1].age) << k;
}

// On fixed steps a system works each batch's last step out ahead. One particle a step: the oldest alive is
// always the one just short of its lifetime (the one a step older has just died), through a hit that
// shortens the lives emitted behind longer ones, and a heal.
TEST(Particles, OnFixedStepsEachDiesAtTheStepItsAgeReachesItsLifetime) {
    TestWorld w;
    ParticleSystem* ps = Build(w, R"("startLifetime": 0.75, "startSpeed": 0, "emissionRate": 60, "maxParticles": 1000,
                                     "shape": {"radius": 0.6, "arc": 360}, "worldSpace": true)");
    ASSERT_NE(ps, nullptr);
    const float step = 1.f / 60;
    const float lives[] = {0.75f, 0.25f, 0.75f, 1.5f};
    for (float life : lives) {
        SCOPED_TRACE(life);
        ps->Stop();
        ps->startLifetime = life;
        ps->Play();
        for (int i = 0; i < 150; ++i) {
            ps->Simulate(step);
            for (const Particle& p : ps->particles()) ASSERT_LT(p.age, p.lifetime) << i;
        }
        const std::vector<Particle>& now = ps->particles();
        ASSERT_FALSE(now.empty());
        EXPECT_FALSE(now.front().age + step < life) << "one a step older would still be alive";
        EXPECT_NEAR(static_cast<float>(now.size()) * step, life, 1.5f * step);
    }
}

}  // namespace
