#pragma once
// Tests that drive the built game binary from outside, as a tester would.
#include <nlohmann/json.hpp>

#include <string>

namespace testing_support {

// Runs the built binary with `args`; returns its exit code (-1 if it did not
// exit normally) and leaves standard output and error together in `out`.
int RunArchery(const std::string& args, std::string& out);

// Reading a state dump (--dump-state): the object at `path`, and the first
// component of `type` on an object; null when there is none.
namespace dump {
const nlohmann::json* Object(const nlohmann::json& state, const std::string& path);
const nlohmann::json* Component(const nlohmann::json& object, const std::string& type);
}  // namespace dump

}  // namespace testing_support
