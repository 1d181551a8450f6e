/*
 * Runs the game binary through the shell and gathers its exit code, output and state dump.
 * Scenario names become script paths, scripts become argument strings, and these all end in
 * RunArchery. SeedFlags has to come before the run that should see the flags. The dump helpers
 * return pointers into the JSON they are given, valid only while it lives.
 */
#include "support/ArcheryBinary.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace testing_support {

// The shell splits `args`, so paths with spaces must come quoted. Output is added to `out`, which
// is not cleared first.
int RunArchery(const std::string& args, std::string& out) {
    const std::string cmd = std::string(ARCHERY_BINARY) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    // pclose waits for the process and returns a wait status, not the exit code: exit(3) has to be
    // unpacked to give 3.
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

BinaryRun::BinaryRun() {
    // mkdtemp overwrites the X's in place, so the string must be writable and afterwards holds the
    // real folder name.
    std::string pattern = (fs::temp_directory_path() / "archery-run-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temporary folder";
    dir = pattern;
    save = dir / "save";
}

BinaryRun::~BinaryRun() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

BinaryRun::Result BinaryRun::Run(const std::string& args) const {
    Result r;
    r.code = RunArchery(args, r.out);
    return r;
}

// Keys A and B give "A&1|B&1". The record is dumped to text and stored as a string, so the file
// holds JSON inside JSON. An existing prefs.json is replaced.
void BinaryRun::SeedFlags(const std::vector<std::string>& keys) const {
    std::string ints;
    for (const std::string& k : keys) ints += (ints.empty() ? "" : "|") + k + "&1";
    const nlohmann::json record = {{"s", ""}, {"i", ints}, {"f", ""}};
    fs::create_directories(save);
    std::ofstream(save / "prefs.json") << nlohmann::json{{"SaveData", record.dump()}}.dump();
}

std::string BinaryRun::SaveOption() const { return " --save-dir " + Quoted(save); }

BinaryRun::ScriptedRun BinaryRun::RunScript(const std::string& script) {
    const fs::path dumpFile = dir / ("state-" + std::to_string(++dumps_) + ".json");
    ScriptedRun r;
    // The cast assigns only the base part, code and out; the dump fields are filled next.
    static_cast<Result&>(r) =
        Run("--headless --script " + Quoted(script) + SaveOption() + " --dump-state " + Quoted(dumpFile));
    r.dump = ReadText(dumpFile);
    r.state = nlohmann::json::parse(r.dump, nullptr, false);
    return r;
}

BinaryRun::ScriptedRun BinaryRun::RunScenario(const std::string& name) {
    return RunScript(std::string(ARCHERY_TESTS_DIR) + "/scenarios/" + name + ".json");
}

std::string BinaryRun::Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

std::string BinaryRun::ReadText(const fs::path& p) {
    // A missing file is no error here: nothing is read and the result is empty.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

namespace dump {

// `state` must have an "objects" array, since operator[] on const JSON does not add missing keys.
const nlohmann::json* Object(const nlohmann::json& state, const std::string& path) {
    for (const nlohmann::json& o : state["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

const nlohmann::json* Component(const nlohmann::json& object, const std::string& type) {
    for (const nlohmann::json& c : object["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

}  // namespace dump
}  // namespace testing_support
