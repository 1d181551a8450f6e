#pragma once
// The two one-time tip messages of a level scene. The stage spawner opens the
// first before "Level - 6" and the second before "Level - 11" and waits; a
// message's close button releases it. Each is stored as seen when it opens,
// so quitting with a message open never shows it again. Without an instance
// in the scene the spawner's pass does not wait for a message.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace game {

class MessageController : public platform::Component {
public:
    static inline platform::Ref<MessageController> Instance;

    platform::Ref<platform::GameObject> Messege;   // the first message panel, hidden until opened
    platform::Ref<platform::GameObject> Messege2;  // the second message panel, hidden until opened

    void OnCreate() override;
    // Shows the first message; stores "MessegeView1".
    void OpenMessage();
    // Shows the second message; stores "MessegeView2".
    void OpenMessage2();
    // Close buttons: release the waiting stage, hide the message.
    void CloseMessage();
    void CloseMessage2();
};

}  // namespace game
