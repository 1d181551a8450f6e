#include "platform/data/ReadContext.h"

#include "platform/data/DataDir.h"

namespace platform::data {

std::string ReadContext::FieldPath() const {
    std::string out;
    for (const std::string& f : fields_) {
        if (!out.empty() && f[0] != '[') out += '.';
        out += f;
    }
    return out;
}

void ReadContext::Error(const std::string& what) {
    if (failed_) return;
    failed_ = true;
    message_ = file + ": object '" + objectPath + "'";
    const std::string field = FieldPath();
    if (!field.empty()) message_ += ", field '" + field + "'";
    message_ += ": " + what;
}

void ReadContext::FailWith(const std::string& message) {
    if (failed_) return;
    failed_ = true;
    message_ = message;
}

void ReadContext::Defer(std::function<void(ReadContext&)> resolve) {
    deferred_.push_back({objectPath, fields_, std::move(resolve)});
}

void ReadContext::RunDeferred() {
    // Resolving may defer more (a reference inside a freshly read list); take turns until none are left.
    while (!deferred_.empty() && !failed_) {
        std::vector<Pending> batch;
        batch.swap(deferred_);
        for (Pending& p : batch) {
            // Moved, not copied: each entry is read once, and scopes opened while
            // resolving are closed again before it returns.
            std::string savedPath = std::move(objectPath);
            std::vector<std::string> savedFields = std::move(fields_);
            objectPath = std::move(p.objectPath);
            fields_ = std::move(p.fields);
            p.resolve(*this);
            objectPath = std::move(savedPath);
            fields_ = std::move(savedFields);
            if (failed_) return;
        }
    }
}

bool ReadContext::ResolveAsset(const std::string& ref, std::string& path, std::string& error) const {
    if (ref.size() < 2 || ref[0] != '@') {
        error = "expected a reference like \"@sounds/hit.wav\", found \"" + ref + "\"";
        return false;
    }
    return DataDir::Resolve(dataDir, ref.substr(1), path, error);
}

}  // namespace platform::data
