#pragma once
// A label's text by key: when the label first becomes active it shows the
// chosen language's text for `key` and takes the language's font. Without a
// localisation manager in the run (a scene started on its own) the label
// keeps the text and font it was made with. A label that starts while the
// language file is still being fetched takes its text once the file is in,
// so a slow server never leaves a screen of missing marks.
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

#include <string>

namespace game {

class LocalizedText : public platform::Component {
public:
    std::string key;  // the lookup key

    void OnStart() override;

private:
    void Apply();
    platform::Routine ApplyWhenReady();
};

}  // namespace game
