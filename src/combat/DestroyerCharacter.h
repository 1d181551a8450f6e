#pragma once
// The bounded list of dead bodies (whole bodies, broken-off heads, horses):
// the oldest is destroyed when a new one would exceed maxCount. A body whose
// free parts have come to rest is frozen where it lies (its parts turn
// kinematic), so the pile at a spawn point costs nothing to simulate and a new
// death or an arrow landing on it does not set every body in it moving again;
// arrows still strike the frozen parts and stick. Frozen bodies lying on one
// that is destroyed to make room are let go again, so they fall instead of
// hanging in the air, and freeze again once they rest.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <vector>

namespace platform {
class Rigidbody;
}

namespace game {

class DestroyerCharacter : public platform::Component {
public:
    static inline platform::Ref<DestroyerCharacter> Instance;

    // Oldest first.
    std::vector<platform::Ref<platform::GameObject>> DeadCharacters;
    // The most bodies kept.
    int maxCount = 10;

    void OnStart() override;
    void OnUpdate() override;
    void AddDeadCharacter(platform::GameObject* gm);
    // Freezes `body` once its free parts rest, as a listed body, without listing it:
    // it is never destroyed to make room (the fallen archer stays where it fell).
    void FreezeWhenSettled(platform::GameObject* body);

private:
    // A dead body handed over (listed, or the fallen archer) whose free parts still move.
    struct Settling {
        platform::Ref<platform::GameObject> body;
        // Its free parts, found on its first update, and where each was at the last look.
        std::vector<platform::Ref<platform::Rigidbody>> parts;
        std::vector<platform::Vector3> seenAt;
        bool found = false;
        float age = 0;        // game seconds since it was handed over (or let go)
        float sinceLook = 0;  // game seconds since the last look
        int stillLooks = 0;   // looks in a row at which no part had moved
        bool letGo = false;   // frozen once already, then let go by Release
    };
    std::vector<Settling> settling_;
    std::vector<Settling> frozen_;

    // Whether the body is done with: gone, nothing free in it, or frozen now (then it is in frozen_).
    bool Settle(Settling& s, float dt);
    // Lets go the frozen bodies near `going` (and those near them in turn).
    void Release(platform::GameObject& going);
};

}  // namespace game
