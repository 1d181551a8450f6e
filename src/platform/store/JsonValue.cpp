/*
 * Turns JSON text into a tree of plain values in two steps: the library parses the text under a
 * depth guard, then JsonValueBuilder copies the result recursively. Parse() assigns its output
 * only after both steps succeed, so a failure leaves the caller's value as it was.
 */
#include "platform/store/JsonValue.h"

#include <nlohmann/json.hpp>

namespace platform {

// A friend of JsonValue, so it can fill the private fields while the header stays free of library
// types.
struct JsonValueBuilder {
    // Copies `j` into `out`; false when it nests deeper than kMaxDepth.
    static bool Build(const nlohmann::ordered_json& j, JsonValue& out, int depth) {
        // The root is at depth 0, so a value inside 128 nested arrays is at 128 and still passes.
        if (depth > JsonValue::kMaxDepth) return false;
        switch (j.type()) {
            case nlohmann::ordered_json::value_t::boolean:
                out.type_ = JsonValue::Type::Bool;
                out.flag_ = j.get<bool>();
                break;
            case nlohmann::ordered_json::value_t::number_integer:
            case nlohmann::ordered_json::value_t::number_unsigned:
            case nlohmann::ordered_json::value_t::number_float:
                out.type_ = JsonValue::Type::Number;
                // Every number becomes a double, so integers beyond 2^53 can lose exactness:
                // 9007199254740993 reads back as 9007199254740992.
                out.number_ = j.get<double>();
                break;
            case nlohmann::ordered_json::value_t::string:
                out.type_ = JsonValue::Type::String;
                out.text_ = j.get_ref<const std::string&>();
                break;
            case nlohmann::ordered_json::value_t::array:
                out.type_ = JsonValue::Type::Array;
                out.elements_.resize(j.size());
                for (size_t i = 0; i < j.size(); ++i)
                    if (!Build(j[i], out.elements_[i], depth + 1)) return false;
                break;
            case nlohmann::ordered_json::value_t::object:
                out.type_ = JsonValue::Type::Object;
                out.members_.reserve(j.size());
                for (const auto& [name, value] : j.items()) {
                    // The member is added empty and then filled in place, which avoids copying a
                    // finished subtree.
                    out.members_.emplace_back(name, JsonValue{});
                    if (!Build(value, out.members_.back().second, depth + 1)) return false;
                }
                break;
            default: out.type_ = JsonValue::Type::Null; break;
        }
        return true;
    }
};

bool JsonValue::Parse(const std::string& text, JsonValue& out, std::string& error) {
    // The parser's own depth callback stops a hostile nesting before it is built.
    int depth = 0;
    bool tooDeep = false;
    auto guard = [&](int level, nlohmann::ordered_json::parse_event_t event, nlohmann::ordered_json&) {
        (void)level;
        if (event == nlohmann::ordered_json::parse_event_t::object_start ||
            event == nlohmann::ordered_json::parse_event_t::array_start) {
            // The 128th open container passes and the 129th sets the flag, which then stays set
            // for the rest of the text.
            if (++depth > kMaxDepth) tooDeep = true;
        } else if (event == nlohmann::ordered_json::parse_event_t::object_end ||
                   event == nlohmann::ordered_json::parse_event_t::array_end) {
            --depth;
        }
        return !tooDeep;
    };
    // The parser takes a NUL for the end of the text: what follows would be dropped unseen.
    if (const size_t nul = text.find('\0'); nul != std::string::npos) {
        error = "not valid JSON: a NUL byte at offset " + std::to_string(nul);
        return false;
    }
    nlohmann::ordered_json j;
    try {
        j = nlohmann::ordered_json::parse(text, guard);
    } catch (const nlohmann::ordered_json::exception& e) {
        error = std::string("not valid JSON: ") + e.what();
        return false;
    }
    // A guard that returns false makes the parser discard values without throwing, so the flag has
    // to be checked here. A syntax error found in the same text is reported first.
    if (tooDeep) {
        error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    JsonValue built;
    if (!JsonValueBuilder::Build(j, built, 0)) {
        error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    out = std::move(built);
    return true;
}

// Scans in file order and compares names exactly. A value that is not an object has no members and
// gives null. The pointer refers into this value, so it lasts only as long as the value stays
// unchanged.
const JsonValue* JsonValue::Find(const std::string& name) const {
    for (const Member& m : members_)
        if (m.first == name) return &m.second;
    return nullptr;
}

}  // namespace platform
