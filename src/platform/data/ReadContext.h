#pragma once
// What a data load knows while it reads: the file, the object path and field
// being read (for the one message a bad file gets), the references still to
// resolve once every object of the file exists, and where templates and
// assets come from.
#include <functional>
#include <string>
#include <vector>

namespace platform {
class GameObject;
}

namespace platform::data {

class Template;

class ReadContext {
public:
    // Data file being read, relative to the data folder ("scenes/Goblin.json").
    std::string file;
    // "Root/Child" of the object being read.
    std::string objectPath;

    // Records a problem with the field being read; only the first one is kept.
    void Error(const std::string& what);
    bool Failed() const { return failed_; }
    // "file: object 'A/B', field 'CharacterBodies[0].part': what"
    const std::string& Message() const { return message_; }
    // Fails with a message that already names everything.
    void FailWith(const std::string& message);

    // Current field path: pushed and popped by Scope.
    std::string FieldPath() const;
    class Scope {
    public:
        Scope(ReadContext& ctx, std::string part) : ctx_(ctx) { ctx_.fields_.push_back(std::move(part)); }
        ~Scope() { ctx_.fields_.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ReadContext& ctx_;
    };

    // Runs `resolve` after every object of the file is built, with this field's names for errors.
    void Defer(std::function<void(ReadContext&)> resolve);
    void RunDeferred();

    // Finds an object of the file being read by "Top/Child" path.
    std::function<GameObject*(const std::string& path)> findObject;
    // Loads (and checks) a template by reference ("@templates/arrow"). On failure
    // `insideTemplate` tells whether the message is about the template's own data.
    std::function<bool(const std::string& ref, Template& out, std::string& error, bool& insideTemplate)> loadTemplate;
    // Turns "@sounds/twang.wav" into a file path inside the data folder; false if it is not one.
    bool ResolveAsset(const std::string& ref, std::string& path, std::string& error) const;
    // The data folder (for assets).
    std::string dataDir;

private:
    friend class Scope;
    struct Pending {
        std::string objectPath;
        std::vector<std::string> fields;
        std::function<void(ReadContext&)> resolve;
    };
    std::vector<std::string> fields_;
    std::vector<Pending> deferred_;
    bool failed_ = false;
    std::string message_;
};

}  // namespace platform::data
