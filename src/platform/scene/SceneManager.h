#pragma once
// Loads scenes by name ("Goblin" is data/scenes/Goblin.json). A load asked for
// during a frame happens at its end: the new file is built and checked first,
// then every object not kept across loads is destroyed and the new scene takes
// its place. A scene that fails its check leaves the running one as it was.
#include "platform/core/Module.h"

#include <string>

namespace platform {

class SceneManager : public Module {
public:
    // Asks for `name` to be loaded at the end of this frame.
    static void LoadScene(const std::string& name);
    // Name of the scene last loaded.
    static std::string GetActiveSceneName();
    // Loads `name` at once (start-up); false with a message naming file, object and field.
    static bool LoadNow(const std::string& name, std::string& error);

    void EndOfFrame() override;

private:
    std::string active_;
    std::string pending_;
    bool hasPending_ = false;
};

}  // namespace platform
