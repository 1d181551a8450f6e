// Hostile data files, run through the binary as a player's data folder would
// be: each stops the start-up with exit code 2 and one message naming the
// file, the object and the field; none crashes, hangs or loads silently.
#include "support/ArcheryBinary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Runs the game binary on a data folder made for one row of a table and checks how it refuses that
// folder. A row gives the files to write, a step for what text cannot express, such as a pipe or a
// link, and a piece of the expected message. The fixture makes a temporary folder before a row and
// removes it afterwards. The test body writes the files, runs the extra step, starts the binary on
// the scene and then checks the exit code, the message and the number of errors.
struct BadFile {
    // Also becomes the test's name, with other characters than letters and digits turned into '_',
    // so two rows must still differ after that change.
    const char* what;
    // Files of the data folder, relative to it; the scene "Bad" is the one started.
    std::vector<std::pair<std::string, std::string>> files;
    // Looked up as a substring of the output, so a row can leave out parts that vary from run to
    // run, such as the temporary folder.
    const char* message;  // a fragment of the one message
    // Runs after the files are written. The empty default lets rows made of plain files leave it
    // out, and the test skips it when empty.
    std::function<void(const fs::path& dataDir)> extra = {};  // links, pipes, folders
};

// Wraps one innermost object in depth parents, so the result nests depth + 1 objects. Nested(1)
// gives {"objects": [{"name": "A", "children": [{"name": "A"}]}]}: the second loop closes the
// parents and the last "]}" closes the outer list.
std::string Nested(int depth) {
    std::string out = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) out += R"({"name": "A", "children": [)";
    out += R"({"name": "A"})";
    for (int i = 0; i < depth; ++i) out += "]}";
    return out + "]}";
}

std::string Scene(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }

// The numbers sit just past different limits. 1e400 does not fit a double and fails in the parser,
// at column 45 where its last digit stands; 1e308 fits a double but not a float, so it parses and
// the field's reader has to refuse it. In the NUL row the valid text is 15 characters long, which
// puts the NUL at column 16; the row is built as a std::string because a plain C string would end
// there.
const BadFile kBadFiles[] = {
    {"a number beyond a double",
     {{"scenes/Bad.json", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})"}},
     "scenes/Bad.json: not valid JSON: line 1, column 45 (at objects[0].position[0]): number overflow parsing '1e400'"},
    {"a number beyond a float", {{"scenes/Bad.json", Scene(R"({"name": "A", "position": [1e308, 0, 0]})")}},
     "scenes/Bad.json: object 'A', field 'position': the number 1e+308 is too large"},
    {"a layer of 1e30", {{"scenes/Bad.json", Scene(R"({"name": "A", "layer": 1e30})")}},
     "object 'A', field 'layer': a layer is 0..31, found 1e+30"},
    {"a layer of 2^64-1", {{"scenes/Bad.json", Scene(R"({"name": "A", "layer": 18446744073709551615})")}},
     "object 'A', field 'layer': a layer is 0..31, found 18446744073709551615"},
    {"a whole number beyond its field",
     {{"scenes/Bad.json", Scene(R"({"name": "A", "components": [{"type": "ParticleSystem", "randomSeed": -1}]})")}},
     "object 'A', field 'components[0].randomSeed': the number -1 is outside 0..4294967295"},
    {"a template whose child is itself",
     {{"scenes/Bad.json", Scene(R"({"name": "X", "template": "@templates/self"})")},
      {"templates/self.json", R"({"name": "S", "children": [{"name": "C", "template": "@templates/self"}]})"}},
     "templates/self.json: object 'S/C', field 'template': template cycle: @templates/self -> @templates/self"},
    {"two templates holding each other",
     {{"scenes/Bad.json", Scene(R"({"name": "X", "template": "@templates/a"})")},
      {"templates/a.json", R"({"name": "A", "children": [{"name": "B", "template": "@templates/b"}]})"},
      {"templates/b.json", R"({"name": "B", "children": [{"name": "A", "template": "@templates/a"}]})"}},
     "templates/b.json: object 'B/A', field 'template': template cycle: @templates/a -> @templates/b -> @templates/a"},
    {"children nested 30,000 deep", {{"scenes/Bad.json", Nested(30000)}}, "field 'children': objects nest deeper than 64 levels"},
    {"a trajectory whose dot is its own template",
     {{"scenes/Bad.json", Scene(R"({"name": "X", "template": "@templates/dots"})")},
      {"templates/dots.json",
       R"({"name": "D", "components": [{"type": "Trajectory", "countTrajectoryDot": 30, "prefabDot": "@templates/dots"}]})"}},
     "templates/dots.json: template cycle: @templates/dots -> @templates/dots (instantiated again while it is being created)"},
    {"particles without bound",
     {{"scenes/Bad.json",
       Scene(R"({"name": "A", "components": [{"type": "ParticleSystem", "emissionRate": 1e9, "maxParticles": 2000000000}]})")}},
     "object 'A', field 'components[0].emissionRate': expected a number in 0..100000, found 1000000000"},
    {"a trajectory of two billion dots",
     {{"scenes/Bad.json", Scene(R"({"name": "A", "components": [{"type": "Trajectory", "countTrajectoryDot": 2000000000}]})")}},
     "field 'components[0].countTrajectoryDot': expected a number in 0..1000, found 2000000000"},
    {"gravity beyond a float",
     {{"scenes/Bad.json", Scene(R"({"name": "A"})")}, {"settings/physics.json", R"({"gravity": [0, -1e39, 0]})"}},
     "settings/physics.json: field 'gravity[1]': expected a finite number"},
    {"an animation key beyond a float",
     {{"scenes/Bad.json", Scene(R"({"name": "A", "components": [{"type": "Animator", "controller": "@anim/big.json"}]})")},
      {"anim/big.json", R"({"clips": [{"name": "c", "length": 1, "tracks": [{"position": [[0, 1e300, 0, 0]]}]}],
                            "states": [{"name": "s", "clip": "c"}]})"}},
     "anim/big.json: field 'clips[0].tracks[0].position[0][1]': the number 1e+300 is too large"},
    {"text after a NUL byte", {{"scenes/Bad.json", std::string(R"({"objects": []})") + '\0' + "{\"more\": 1}"}},
     "scenes/Bad.json: not valid JSON: line 1, column 16: a NUL byte"},
    {"a link out of the data folder", {}, "\"scenes/Bad.json\" leads out of the data folder through a link",
     [](const fs::path& d) { fs::create_symlink("/etc/hostname", d / "scenes/Bad.json"); }},
    {"a pipe as the scene", {}, "scenes/Bad.json is not a regular file",
     [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "scenes/Bad.json").c_str(), 0600), 0); }},
    {"a folder as the scene", {}, "scenes/Bad.json is not a regular file (it is a folder)",
     [](const fs::path& d) { fs::create_directories(d / "scenes/Bad.json"); }},
    {"a pipe as a sound",
     {{"scenes/Bad.json", Scene(R"({"name": "A", "components": [{"type": "AudioSource", "clip": "@sounds/pipe.wav"}]})")}},
     "object 'A', field 'components[0].clip':", [](const fs::path& d) {
         // SetUp makes only data/scenes, and this row writes no file under sounds, so the folder
         // has to be made here.
         fs::create_directories(d / "sounds");
         // Opening a pipe for reading blocks until something writes to it, so a loader that opened
         // the clip without checking its kind would hang the run.
         ASSERT_EQ(::mkfifo((d / "sounds/pipe.wav").c_str(), 0600), 0);
     }},
};

class BadData : public ::testing::TestWithParam<BadFile> {
protected:
    // The random suffix keeps runs that share the temporary folder apart. The scenes folder is
    // made up front for the rows that write no file and put a link, pipe or folder there
    // themselves.
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("archery-bad-" + std::to_string(rd()));
        fs::create_directories(dir / "data" / "scenes");
    }
    // Removes a link itself and not its target, so the row that links out of the folder leaves the
    // linked file alone.
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_P(BadData, StopsTheStartWithExitTwoAndOneMessage) {
    const BadFile& bad = GetParam();
    const fs::path data = dir / "data";
    for (const auto& [path, text] : bad.files) {
        fs::create_directories((data / path).parent_path());
        // Binary mode keeps the bytes as given, the NUL included. The stream is a temporary, so
        // the file is flushed and closed before the binary starts.
        std::ofstream(data / path, std::ios::binary) << text;
    }
    if (bad.extra) bad.extra(data);
    std::string out;
    // The frame limit makes the run end soon even if a bad file is accepted, so that case shows up
    // as a wrong exit code. The save folder lies beside the data folder and is removed with it.
    const int code = testing_support::RunArchery(
        "--headless --frames 3 --scene Bad --data-dir '" + data.string() + "' --save-dir '" + (dir / "save").string() + "'", out);
    EXPECT_EQ(code, 2) << out;
    EXPECT_NE(out.find(bad.message), std::string::npos) << out;
    size_t errors = 0;
    // Searching on from at + 1 steps past the match just counted; from at itself the loop would
    // find the same one for ever.
    for (size_t at = out.find("error: "); at != std::string::npos; at = out.find("error: ", at + 1)) ++errors;
    EXPECT_EQ(errors, 1u) << "one message: " << out;
}

// Test names may hold only letters, digits and underscores, so "a layer of 2^64-1" becomes
// "a_layer_of_2_64_1". The cast is needed because isalnum is undefined for a negative char.
INSTANTIATE_TEST_SUITE_P(Table, BadData, ::testing::ValuesIn(kBadFiles), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

}  // namespace
