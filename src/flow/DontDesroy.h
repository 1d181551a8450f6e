#pragma once
// Keeps its object's whole hierarchy alive across every later scene load.
#include "platform/core/Component.h"

namespace game {

class DontDesroy : public platform::Component {
public:
    void OnCreate() override;
};

}  // namespace game
