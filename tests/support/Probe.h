#pragma once
// A component kind for engine tests: one field of each kind data can hold,
// and counters for its callbacks.
#include "platform/core/Component.h"
#include "platform/data/Template.h"

#include <string>
#include <vector>

namespace testing_support {

enum class ProbeMood { Calm, Angry };

struct ProbePart {
    std::string name;
    platform::Ref<platform::GameObject> part;
    ProbeMood mood = ProbeMood::Calm;
};

class Probe : public platform::Component {
public:
    std::string label;
    float speed = 0;
    int count = 0;
    bool flag = false;
    platform::Vector3 offset{0, 0, 0};
    platform::Color tint;
    ProbeMood mood = ProbeMood::Calm;
    platform::Ref<platform::GameObject> other;
    platform::Ref<Probe> buddy;
    platform::Template prefab;
    std::vector<ProbePart> parts;
    std::vector<int> numbers;

    int created = 0, started = 0, updates = 0, destroyed = 0, pokes = 0;
    static int liveDestroyed;

    void OnCreate() override { ++created; }
    void OnStart() override { ++started; }
    void OnUpdate() override { ++updates; }
    void OnDestroy() override {
        ++destroyed;
        ++liveDestroyed;
    }
    void Poke() { ++pokes; }
};

// A derived kind: it has everything Probe registers, plus its own field.
class LoudProbe : public Probe {
public:
    float volume = 1;
};

}  // namespace testing_support
