#pragma once
// The language file as records. A file is
//     {"items": {"anyName": {"key": "PlayTxt", "value": "PLAY"}, ...}}
// The member names inside "items" are not used; other members anywhere are
// ignored.
#include <string>
#include <utility>
#include <vector>

namespace game::JsonHelpers {

struct Item {
    std::string Key;    // "key": the lookup key
    std::string Value;  // "value": the displayed text
};

struct Welcome {
    // "items", in file order (member name → entry).
    std::vector<std::pair<std::string, Item>> Items;

    // Maps a language file's text; false with a message naming the faulty member.
    static bool FromJson(const std::string& text, Welcome& out, std::string& error);
};

}  // namespace game::JsonHelpers
