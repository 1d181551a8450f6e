/*
 * Converts flat name and text pairs to a JSON object and back through nlohmann's ordered_json,
 * which keeps insertion order. Neither direction throws on bad text: writing substitutes bytes,
 * and reading reports through its return value.
 */
#include "platform/store/TextRecord.h"

#include <nlohmann/json.hpp>

namespace platform {

using json = nlohmann::ordered_json;

std::string TextRecord::ToJson(const Members& members) {
    json j = json::object();
    for (const auto& [name, text] : members) j[name] = text;
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool TextRecord::FromJson(const std::string& text, Members& out, std::vector<std::string>& nonText,
                          std::string& error) {
    out.clear();
    nonText.clear();
    // The parser would take a NUL for the end of the text and drop the rest unseen.
    if (text.find('\0') != std::string::npos) {
        error = "not JSON (it holds a NUL byte)";
        return false;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, which has to be
    // tested before the value is used.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "not JSON";
        return false;
    }
    if (!j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.value().is_string()) out.emplace_back(it.key(), it.value().get<std::string>());
        else nonText.push_back(it.key());
    }
    return true;
}

}  // namespace platform
