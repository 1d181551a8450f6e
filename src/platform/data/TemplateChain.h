#pragma once
// The templates being built or created right now, outermost first. A template
// met again inside its own build (a child that is the template itself, two
// templates holding each other) or inside its own creation (a component whose
// OnCreate instantiates the template it sits in) would never end, so it is
// refused, and the message names the chain:
//     @templates/a -> @templates/b -> @templates/a
// A template may still name itself in a field (a reference, built only when
// something instantiates it later).
#include <cstddef>
#include <string>
#include <vector>

namespace platform::data {

class TemplateChain {
public:
    // Templates inside templates inside ... no deeper than this.
    static constexpr size_t kMaxDepth = 16;

    // Enters `ref` for as long as the guard lives; `ok()` is false (and
    // `error()` names the chain) when that would close a cycle or go too deep.
    class Guard {
    public:
        explicit Guard(const std::string& ref);
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        bool ok() const { return ok_; }
        const std::string& error() const { return error_; }

    private:
        bool ok_ = false;
        std::string error_;
    };

    // "@templates/a -> @templates/b" so far.
    static std::string Text();

private:
    static std::vector<std::string>& Refs();
};

}  // namespace platform::data
