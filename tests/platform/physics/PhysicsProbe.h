#pragma once
// Components for physics tests: one that keeps every contact it is told of,
// and one that moves its object at a steady speed (an animated parent).
#include "platform/core/Component.h"
#include "platform/physics/Contact.h"

#include <vector>

namespace testing_support {

class ContactLog : public platform::Component {
public:
    std::vector<platform::Contact> contacts;
    void OnContact(const platform::Contact& c) override { contacts.push_back(c); }
};

class SteadyMover : public platform::Component {
public:
    platform::Vector3 speed{0, 0, 0};  // units per second, in world space
    void OnUpdate() override;
};

}  // namespace testing_support
