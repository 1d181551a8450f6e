#pragma once
// One supported language of the localisation: its name (stored under
// "Languages" once chosen), its language file and its font.
#include <string>

namespace game {

struct Languages {
    std::string NameLang;         // "English", "Russian": what the code looks for
    std::string DisplayNameLang;  // a display name; nothing reads it
    std::string FileNameLang;     // the language file inside the data folder ("lang/English.json")
    std::string font;             // font of every localised label in this language; empty: the labels' own
};

}  // namespace game
