/*
 * Turns a language file's JSON into a list of key and value pairs, stopping at the first entry
 * that does not fit, so one bad entry rejects the whole file.
 */
#include "economy/JsonHelpers.h"

#include "platform/store/JsonValue.h"

namespace game::JsonHelpers {

bool Welcome::FromJson(const std::string& text, Welcome& out, std::string& error) {
    platform::JsonValue root;
    if (!platform::JsonValue::Parse(text, root, error)) return false;
    if (!root.IsObject()) {
        error = "expected a record {\"items\": {...}}";
        return false;
    }
    const platform::JsonValue* items = root.Find("items");
    if (!items || !items->IsObject()) {
        error = "member 'items': expected a record of entries";
        return false;
    }
    // Entries gather in a local record and reach `out` only when all have passed, so a failure
    // leaves `out` as it was. An empty "items" succeeds with no entries.
    Welcome w;
    for (const auto& [name, entry] : items->members()) {
        const platform::JsonValue* key = entry.IsObject() ? entry.Find("key") : nullptr;
        const platform::JsonValue* value = entry.IsObject() ? entry.Find("value") : nullptr;
        if (!key || !key->IsString() || !value || !value->IsString()) {
            error = "entry 'items." + name + "': expected {\"key\": text, \"value\": text}";
            return false;
        }
        w.Items.push_back({name, Item{key->AsString(), value->AsString()}});
    }
    out = std::move(w);
    return true;
}

}  // namespace game::JsonHelpers
