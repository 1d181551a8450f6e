/*
 * Keeps one shared stack of template references: a Guard pushes its own or refuses it, and pops on
 * destruction. Guards must end in reverse order, because the pop removes whatever is last.
 */
#include "platform/data/TemplateChain.h"

#include <algorithm>

namespace platform::data {

std::vector<std::string>& TemplateChain::Refs() {
    static std::vector<std::string> refs;
    return refs;
}

std::string TemplateChain::Text() {
    std::string out;
    for (const std::string& r : Refs()) out += (out.empty() ? "" : " -> ") + r;
    return out;
}

TemplateChain::Guard::Guard(const std::string& ref) {
    std::vector<std::string>& refs = Refs();
    if (std::find(refs.begin(), refs.end(), ref) != refs.end()) {
        error_ = "template cycle: " + Text() + " -> " + ref;
        return;
    }
    if (refs.size() >= kMaxDepth) {
        error_ = "templates nest deeper than " + std::to_string(kMaxDepth) + " levels: " + Text() + " -> " + ref;
        return;
    }
    refs.push_back(ref);
    ok_ = true;
}

// A refused guard pushed nothing; popping anyway would drop an outer template's entry.
TemplateChain::Guard::~Guard() {
    if (ok_) Refs().pop_back();
}

}  // namespace platform::data
