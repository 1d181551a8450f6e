// The saved record: the store file's text, then the "SaveData" record in it.
// Whatever can be read must write back to a record that reads the same, whole.
#include "FuzzSupport.h"

#include "economy/Data_LoaderController.h"
#include "platform/store/Prefs.h"

using Store = game::Data_LoaderController;

namespace {
template <class V>
bool Same(const Store::Table<V>& a, const Store::Table<V>& b) {
    return a.entries() == b.entries();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Text(data, size);
    platform::Prefs::Entries entries;
    std::string error;
    // The input as a whole store file, and as the record alone.
    if (platform::Prefs::ParseText(text, entries, error))
        for (const auto& [name, value] : entries)
            if (name == Store::kEntry) Store::Decode(value);
    const Store::Decoded d = Store::Decode(text);
    if (!d.problems.empty()) return 0;
    Store::stringsDict = d.strings;
    Store::integersDict = d.integers;
    Store::floatsDict = d.floats;
    const Store::Decoded again = Store::Decode(Store::Record());
    fuzz::Require(again.problems.empty(), "a record read cleanly writes back to one that reads cleanly");
    fuzz::Require(Same(again.strings, d.strings) && Same(again.integers, d.integers) && Same(again.floats, d.floats),
                  "a record read cleanly writes back to the same tables");
    Store::Reset();
    return 0;
}
