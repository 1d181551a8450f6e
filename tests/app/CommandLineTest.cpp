// The binary from outside: headless runs, scripted runs, state dumps and exit codes.
#include "support/ArcheryBinary.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Runs the program with option strings and judges it from outside, by exit code, printed output
// and state dump. Between them the tests fix what the codes mean: 0 for a finished run or the help
// text, 1 for wrong usage, 2 for a scene or script that cannot be loaded. CommandLine adds nothing
// to BinaryRun, which supplies the run helpers and the directory the tests use.
class CommandLine : public testing_support::BinaryRun {};

TEST_F(CommandLine, HeadlessRunOfTheDefaultSceneSaysWhatItDid) {
    const Result r = Run("--headless --frames 30 --seed 3" + SaveOption());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("scene \"Init\": 30 frames"), std::string::npos) << r.out;
}

TEST_F(CommandLine, ScriptedRunWritesTheSameDumpTwice) {
    const ScriptedRun a = RunScenario("init-smoke");
    const ScriptedRun b = RunScenario("init-smoke");
    ASSERT_EQ(a.code, 0) << a.out;
    ASSERT_EQ(b.code, 0) << b.out;
    EXPECT_NE(a.out.find("smoke run done"), std::string::npos);
    // The content is checked as well, since two empty dumps would also compare equal.
    EXPECT_NE(a.dump.find("\"scene\": \"Init\""), std::string::npos) << a.dump;
    EXPECT_NE(a.dump.find("\"frame\": 35"), std::string::npos) << "5 frames + 0.5 s at 60 per second";
    EXPECT_EQ(a.dump, b.dump);
}

TEST_F(CommandLine, BadDataStopsWithExitCodeTwoAndOneMessage) {
    const std::string fixtures = std::string(ARCHERY_TESTS_DIR) + "/fixtures/data";
    const Result scene = Run("--headless --frames 1 --data-dir " + Quoted(fixtures) + " --scene BadLayer" + SaveOption());
    EXPECT_EQ(scene.code, 2);
    EXPECT_NE(scene.out.find("scenes/BadLayer.json: object 'Arena/Wall', field 'layer': expected a whole number"),
              std::string::npos)
        << scene.out;

    const Result missing = Run("--headless --frames 1 --scene NoSuchScene" + SaveOption());
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.out.find("NoSuchScene"), std::string::npos) << missing.out;

    // "Pressed" stands where a touch phase belongs; the message must name the step by its index,
    // counted from 0, and the field.
    std::ofstream(dir / "bad.json") << R"({"steps": [{"touch": {"phase": "Pressed", "position": [1, 2]}}]})";
    const Result script = RunScript((dir / "bad.json").string());
    EXPECT_EQ(script.code, 2);
    EXPECT_NE(script.out.find("steps[0]: touch.phase"), std::string::npos) << script.out;
}

TEST_F(CommandLine, HelpListsEveryOption) {
    const Result r = Run("--help");
    EXPECT_EQ(r.code, 0);
    for (const char* option : {"--headless", "--scene", "--frames", "--seed", "--data-dir", "--save-dir", "--script",
                               "--dump-state", "--screenshot", "--record"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    // The option comes without its number here.
    EXPECT_EQ(Run("--frames").code, 1) << "a usage error is not bad data";
}

}  // namespace
