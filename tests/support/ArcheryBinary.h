#pragma once
// Tests that drive the built game binary from outside, as a tester would.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// Runs the built binary with `args`; returns its exit code (-1 if it did not
// exit normally) and leaves standard output and error together in `out`.
int RunArchery(const std::string& args, std::string& out);

// A test of runs of the binary: each test gets its own temporary folder (removed
// after it), whose "save" subfolder is the runs' save folder, so no run ever
// touches the player's own saves.
class BinaryRun : public ::testing::Test {
protected:
    struct Result {
        int code = -1;
        std::string out;  // standard output and error together
    };
    // A headless run of a scenario, with the state dump it wrote.
    struct ScriptedRun : Result {
        std::string dump;      // the dump's text; empty when none was written
        nlohmann::json state;  // the dump read; discarded when missing or unreadable
    };

    BinaryRun();
    ~BinaryRun() override;

    // Runs the binary with `args` (the save folder is not added).
    Result Run(const std::string& args) const;
    // Starts the save folder with these flags stored as true, as the game stores
    // them ("Tutorial", "TutorialHorse", ...), so a run can skip what they skip.
    void SeedFlags(const std::vector<std::string>& keys) const;
    // " --save-dir <the save folder>", to append to a run's arguments.
    std::string SaveOption() const;
    // Plays `script` (a path) headless on the save folder; each call writes its own dump.
    ScriptedRun RunScript(const std::string& script);
    // Plays tests/scenarios/<name>.json.
    ScriptedRun RunScenario(const std::string& name);

    static std::string Quoted(const std::filesystem::path& p);
    static std::string ReadText(const std::filesystem::path& p);

    std::filesystem::path dir;   // the test's temporary folder
    std::filesystem::path save;  // dir/save

private:
    int dumps_ = 0;
};

// Reading a state dump (--dump-state): the object at `path`, and the first
// component of `type` on an object; null when there is none.
namespace dump {
const nlohmann::json* Object(const nlohmann::json& state, const std::string& path);
const nlohmann::json* Component(const nlohmann::json& object, const std::string& type);
}  // namespace dump

}  // namespace testing_support
