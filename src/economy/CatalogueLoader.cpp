/*
 * Turns one JSON catalogue file into a filled record, and checks id lists before they serve as
 * keys. ReadFile goes from text to parsed document to record fields and stops at the first stage
 * that fails; field problems gather in a ReadContext and come out as one message. It does not call
 * CheckIds, so the caller has to run that on the loaded ids.
 */
#include "economy/CatalogueLoader.h"

#include "platform/data/DataDir.h"
#include "platform/data/Registry.h"

#include <set>

using namespace platform::data;

namespace game {

namespace {
// "catalogue/bows.json" rather than the full path, as scene messages name files.
std::string ShownName(const std::string& path) {
    const std::string& dir = DataDir::Path();
    // The slash test keeps sibling folders apart: with directory "data", "data/a.json" becomes
    // "a.json" but "data2/a.json" stays whole.
    if (!dir.empty() && path.size() > dir.size() + 1 && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/')
        return path.substr(dir.size() + 1);
    return path;
}
}  // namespace

bool CatalogueLoader::ReadFile(const std::string& path, std::type_index type, void* out, std::string& error) {
    const std::string shown = ShownName(path);
    std::string text;
    bool missing = false;
    if (!DataDir::ReadFile(path, text, error, &missing)) {
        if (missing) error = "no catalogue file " + shown;
        return false;
    }
    Document doc;
    std::string parseError;
    if (!doc.Parse(text, parseError)) {
        error = shown + ": not valid JSON: " + parseError;
        return false;
    }
    ReadContext ctx;
    ctx.file = shown;
    ctx.dataDir = DataDir::Path();
    ctx.loadTemplate = [](const std::string& ref, Template& t, std::string& err, bool& inside) {
        inside = false;
        return LoadTemplate(ref, t, err);
    };
    const RecordInfo* info = RequireRecord(type, &ctx);
    if (info) {
        ctx.objectPath = info->name;
        // Fields are read straight into out, so it may be partly filled when the result is false.
        ReadRecordFields(*info, out, doc.Root(), ctx);
        // Runs before the Failed test, so a problem reported here also fails the read.
        ctx.RunDeferred();
    }
    if (ctx.Failed()) {
        error = ctx.Message();
        return false;
    }
    return true;
}

bool CatalogueLoader::CheckIds(const std::string& path, const std::string& list, const std::vector<std::string>& ids,
                               std::string& error) {
    // For the ids a, b, a the third insert fails, and the message names index 2.
    std::set<std::string> seen;
    for (size_t i = 0; i < ids.size(); ++i) {
        const std::string& id = ids[i];
        std::string fault;
        if (id.empty()) fault = "an item needs an id";
        else if (id.find_first_of("|&") != std::string::npos) fault = "id \"" + id + "\" may not hold \"|\" or \"&\"";
        else if (!seen.insert(id).second) fault = "id \"" + id + "\" is used twice";
        if (!fault.empty()) {
            error = ShownName(path) + ": field '" + list + "[" + std::to_string(i) + "].Id': " + fault;
            return false;
        }
    }
    return true;
}

}  // namespace game
