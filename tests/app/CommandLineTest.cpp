// The binary from outside: headless runs, scripted runs, state dumps and exit codes.
#include "support/ArcheryBinary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct Result {
    int code = -1;
    std::string out;  // stdout and stderr together
};

Result Archery(const std::string& args) {
    Result r;
    r.code = testing_support::RunArchery(args, r.out);
    return r;
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("archery-cli-" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Save() const { return " --save-dir " + (dir / "save").string(); }
    fs::path dir;
};

TEST_F(CommandLine, HeadlessRunOfTheDefaultSceneSaysWhatItDid) {
    const Result r = Archery("--headless --frames 30 --seed 3" + Save());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("scene \"Init\": 30 frames"), std::string::npos) << r.out;
}

TEST_F(CommandLine, ScriptedRunWritesTheSameDumpTwice) {
    const std::string script = std::string(ARCHERY_TESTS_DIR) + "/scenarios/init-smoke.json";
    const Result a = Archery("--headless --script " + script + Save() + " --dump-state " + (dir / "a.json").string());
    const Result b = Archery("--headless --script " + script + Save() + " --dump-state " + (dir / "b.json").string());
    ASSERT_EQ(a.code, 0) << a.out;
    ASSERT_EQ(b.code, 0) << b.out;
    EXPECT_NE(a.out.find("smoke run done"), std::string::npos);
    const std::string dump = Slurp(dir / "a.json");
    EXPECT_NE(dump.find("\"scene\": \"Init\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"frame\": 35"), std::string::npos) << "5 frames + 0.5 s at 60 per second";
    EXPECT_EQ(dump, Slurp(dir / "b.json"));
}

TEST_F(CommandLine, BadDataStopsWithExitCodeTwoAndOneMessage) {
    const std::string fixtures = std::string(ARCHERY_TESTS_DIR) + "/fixtures/data";
    const Result scene = Archery("--headless --frames 1 --data-dir " + fixtures + " --scene BadLayer" + Save());
    EXPECT_EQ(scene.code, 2);
    EXPECT_NE(scene.out.find("scenes/BadLayer.json: object 'Arena/Wall', field 'layer': expected a whole number"),
              std::string::npos)
        << scene.out;

    const Result missing = Archery("--headless --frames 1 --scene NoSuchScene" + Save());
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.out.find("NoSuchScene"), std::string::npos) << missing.out;

    std::ofstream(dir / "bad.json") << R"({"steps": [{"touch": {"phase": "Pressed", "position": [1, 2]}}]})";
    const Result script = Archery("--headless --script " + (dir / "bad.json").string() + Save());
    EXPECT_EQ(script.code, 2);
    EXPECT_NE(script.out.find("steps[0]: touch.phase"), std::string::npos) << script.out;
}

TEST_F(CommandLine, HelpListsEveryOption) {
    const Result r = Archery("--help");
    EXPECT_EQ(r.code, 0);
    for (const char* option : {"--headless", "--scene", "--frames", "--seed", "--data-dir", "--save-dir", "--script",
                               "--dump-state", "--screenshot", "--record"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    EXPECT_EQ(Archery("--frames").code, 1) << "a usage error is not bad data";
}

}  // namespace
