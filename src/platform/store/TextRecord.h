#pragma once
// Maps a flat record of text members to JSON and back (the saved record is one).
// Kept apart from the data loaders so the game can write records without
// seeing the JSON library.
#include <string>
#include <utility>
#include <vector>

namespace platform {

class TextRecord {
public:
    using Members = std::vector<std::pair<std::string, std::string>>;

    // Compact JSON of an object with these members, in this order, no white
    // space between tokens. Bytes that are not UTF-8 become U+FFFD rather than
    // stopping the game.
    static std::string ToJson(const Members& members);
    // Reads a JSON object: its text members, in file order, go to `out`; the
    // names of members holding anything else go to `nonText`. False with a
    // message when the text is not JSON or not an object.
    static bool FromJson(const std::string& json, Members& out, std::vector<std::string>& nonText,
                         std::string& error);
};

}  // namespace platform
