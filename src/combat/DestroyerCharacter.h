#pragma once
// The bounded list of dead bodies (whole bodies, broken-off heads, horses):
// the oldest is destroyed when a new one would exceed maxCount.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <vector>

namespace game {

class DestroyerCharacter : public platform::Component {
public:
    static inline platform::Ref<DestroyerCharacter> Instance;

    // Oldest first.
    std::vector<platform::Ref<platform::GameObject>> DeadCharacters;
    // The most bodies kept.
    int maxCount = 10;

    void OnStart() override;
    void AddDeadCharacter(platform::GameObject* gm);
};

}  // namespace game
