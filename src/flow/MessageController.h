#pragma once
// The one-time tip messages of a level scene. For now only what the stage
// spawner calls; the message screens come with the menu extras. Without an
// instance in the scene the spawner's pass does not wait for a message.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace game {

class MessageController : public platform::Component {
public:
    static inline platform::Ref<MessageController> Instance;

    void OnCreate() override;
    // The first tip (stage "Level - 6").
    void OpenMessage();
    // The second tip (stage "Level - 11").
    void OpenMessage2();
};

}  // namespace game
