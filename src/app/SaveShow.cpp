/*
 * Prints what a save file holds, as three tables of keys and values. ShowSave finds the file,
 * reads its entries, picks out the one record the game's data controller decodes, and prints the
 * result; SaveShow only ties it to the standard streams. Tables go to one stream and problems to
 * the other.
 */
#include "app/SaveShow.h"

#include "economy/Data_LoaderController.h"
#include "platform/core/NumberText.h"
#include "platform/store/Prefs.h"

#include <filesystem>
#include <iostream>

namespace app {

namespace {

using Store = game::Data_LoaderController;

// One overload for each value type, so that Print can serve all three tables.
std::string Text(const std::string& v) { return v; }
std::string Text(int32_t v) { return std::to_string(v); }
std::string Text(float v) { return platform::ShortestText(v); }

template <class V>
void Print(std::ostream& out, const char* title, const Store::Table<V>& table) {
    out << title << " (" << table.size() << ")\n";
    for (const auto& [key, value] : table.entries()) out << "  " << key << " = " << Text(value) << "\n";
}

}  // namespace

int SaveShow(const RunOptions& options) { return ShowSave(options.saveDir, std::cout, std::cerr); }

int ShowSave(const std::string& folder, std::ostream& out, std::ostream& err) {
    const std::string dir = folder.empty() ? platform::Prefs::DefaultFolder() : folder;
    const std::string path = (std::filesystem::path(dir) / platform::Prefs::kFileName).string();
    std::error_code ec;
    // Having no save yet is a normal state, so it ends with 0, as does a file without the record.
    if (!std::filesystem::exists(path, ec)) {
        out << "no save yet: " << path << " does not exist\n";
        return 0;
    }
    platform::Prefs::Entries entries;
    std::string error;
    if (!platform::Prefs::ReadFile(path, entries, error)) {
        err << "error: " << error << "\n";
        return 1;
    }
    const std::string* record = nullptr;
    // The pointer refers into entries, which must stay unchanged until the decode; if a name came
    // twice, the last one would count.
    for (const auto& [name, value] : entries)
        if (name == Store::kEntry) record = &value;
    out << "save file: " << path << "\n";
    if (!record) {
        out << "no \"" << Store::kEntry << "\" record in it yet\n";
        return 0;
    }
    const Store::Decoded d = Store::Decode(*record);
    Print(out, "strings", d.strings);
    Print(out, "integers", d.integers);
    Print(out, "floats", d.floats);
    // Problems come after the tables, so the part that could be decoded is shown even when the
    // result is 1.
    for (const std::string& p : d.problems) err << "warning: the record could not be read completely: " << p << "\n";
    return d.problems.empty() ? 0 : 1;
}

}  // namespace app
