#pragma once
// A label's text by key: when the label first becomes active it shows the
// chosen language's text for `key` and takes the language's font. Without a
// localisation manager in the run (a scene started on its own) the label
// keeps the text and font it was made with. A label that starts while the
// language file is still being fetched keeps its own words until the file is
// in and then takes its text, so a slow server never leaves a screen of
// missing marks.
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

#include <string>

namespace game {

class LocalizedText : public platform::Component {
public:
    std::string key;  // the lookup key

    // A label made while the texts are in takes its text at once, so a label first shown in the middle of
    // a frame (a banner a routine opens) is never drawn for a frame in the text it was made with.
    void OnCreate() override;
    void OnStart() override;

private:
    void Apply();
    platform::Routine ApplyWhenReady();
};

}  // namespace game
