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
    // Asks for `name` to be loaded at the end of this frame. A failure ends the
    // run as bad data (exit 2), unless the caller reports it itself (LastLoadError).
    static void LoadScene(const std::string& name, bool logFailure = true);
    // Name of the scene last loaded.
    static std::string GetActiveSceneName();
    // Loads `name` at once (start-up); false with a message naming file, object and field.
    static bool LoadNow(const std::string& name, std::string& error);
    // Why the last load asked for with LoadScene failed ("scene \"X\" not
    // loaded: ..."); empty when it succeeded or none was asked for. Scripted
    // runs turn a failed loadScene step into bad data.
    static std::string LastLoadError();

    void EndOfFrame() override;

private:
    std::string active_;
    std::string pending_;
    bool hasPending_ = false;
    bool logFailure_ = true;
    std::string lastError_;
};

}  // namespace platform
