#pragma once
// A help text removed at the first death of any fighter in the scene, and
// never shown once the first world's boss has been beaten.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace game {

class BossLevelHelp : public platform::Component {
public:
    static inline platform::Ref<BossLevelHelp> Instance;

    platform::Ref<platform::GameObject> TextHelp;

    void OnCreate() override;
    // With "Goblin_BossComplete" stored the text goes at once.
    void OnStart() override;
    // Destroys TextHelp and this component.
    void DestroyTextHelp();
};

}  // namespace game
