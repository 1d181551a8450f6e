#pragma once
// A kill volume: whatever touches it goes, with its whole hierarchy.
#include "platform/core/Component.h"

namespace game {

class Destroyer : public platform::Component {
public:
    void OnContact(const platform::Contact& contact) override;
};

}  // namespace game
