// The physics settings file: the shipped layer matrix, and clear errors for bad files.
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSettings.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace platform;
using testing_support::TestWorld;

namespace {

TEST(PhysicsSettings, ShippedFileNamesTheLayersAndKeepsDeadBodiesFromTheLiving) {
    TestWorld w;
    EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
    const int dead = Physics::NameToLayer("DeadBody");
    EXPECT_EQ(dead, 11);
    EXPECT_EQ(Physics::LayerToName(0), "Default");
    EXPECT_EQ(Physics::LayerToName(Physics::IgnoreRaycastLayer), "IgnoreRaycast");
    // An unknown name gives -1 instead of an error, so the lookups below are real layer numbers
    // only while the file keeps those names.
    EXPECT_EQ(Physics::NameToLayer("Nothing"), -1);
    EXPECT_TRUE(Physics::LayersCollide(dead, Physics::NameToLayer("Default")));
    EXPECT_FALSE(Physics::LayersCollide(dead, Physics::NameToLayer("Fighter")));
    EXPECT_TRUE(Physics::LayersCollide(dead, Physics::NameToLayer("Projectile"))) << "arrows stick in corpses";
    const int selection = Physics::NameToLayer("Selection");
    // Selection is checked against all 32 layers, itself and unnamed ones included. The inner loop
    // compares each ordered pair with its mirror, so a rule cleared in one direction only fails
    // here.
    for (int a = 0; a < 32; ++a) {
        EXPECT_FALSE(Physics::LayersCollide(selection, a)) << a;
        for (int b = 0; b < 32; ++b) ASSERT_EQ(Physics::LayersCollide(a, b), Physics::LayersCollide(b, a)) << a << ", " << b;
    }
}

TEST(PhysicsSettings, BadFilesGiveAMessageNamingFileAndField) {
    struct Row {
        const char* text;
        const char* field;    // expected in the message
        const char* problem;  // expected in the message
    };
    // Indices in field paths count from zero: 'ignore[0][1]' is the second name of the first pair.
    // When two layers share a number the later one is blamed, so B is reported and A is quoted as
    // the holder of 3.
    const Row rows[] = {
        {"{ not json", "file", "not valid JSON"},
        {"[1, 2]", "file", "expected a record"},
        {R"({"gravity": [0, -9.81]})", "field 'gravity'", "[x, y, z]"},
        {R"({"gravity": [0, "down", 0]})", "field 'gravity[1]'", "finite number"},
        {R"({"layers": {"Ground": 32}})", "field 'layers.Ground'", "0..31"},
        {R"({"layers": {"Ground": 1.5}})", "field 'layers.Ground'", "layer number"},
        {R"({"layers": {"A": 3, "B": 3}})", "field 'layers.B'", "already named \"A\""},
        {R"({"ignore": [["Default", "Dead"]]})", "field 'ignore[0][1]'", "unknown layer \"Dead\""},
        {R"({"ignore": [["Default"]]})", "field 'ignore[0]'", "pair"},
        {R"({"ignore": {"Default": "Default"}})", "field 'ignore'", "list of layer pairs"},
        {R"({"comments": 3})", "field 'comments'", "text"},
        {R"({"solverIterations": 0})", "field 'solverIterations'", "1..100"},
        {R"({"solverIterations": 4.5})", "field 'solverIterations'", "whole number"},
        {R"({"solverIterations": "few"})", "field 'solverIterations'", "whole number"},
        {R"({"gravty": [0, -9.81, 0]})", "field 'gravty'", "unknown"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        PhysicsSettings s;
        // No row holds this gravity, so even a partial write shows: storing the leading 0 of [0,
        // "down", 0] before rejecting "down" would change the 1.
        s.gravity = {1, 2, 3};
        std::string error;
        EXPECT_FALSE(PhysicsSettings::Parse(r.text, "settings/physics.json", s, error));
        // A result of 0 from rfind limited to position 0 means the message starts with the path
        // passed to Parse, not merely contains it.
        EXPECT_EQ(error.rfind("settings/physics.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(r.field), std::string::npos) << error;
        EXPECT_NE(error.find(r.problem), std::string::npos) << error;
        EXPECT_EQ(s.gravity, Vector3(1, 2, 3)) << "a failed read leaves the settings as they were";
    }
}

TEST(PhysicsSettings, PairsAndWildcardsClearBothDirections) {
    PhysicsSettings s;
    std::string error;
    EXPECT_EQ(s.solverIterations, 10);
    // The pair is written once, as B then A, yet 4 and 7 must ignore each other whichever is asked
    // first. Ghost's wildcard must also reach layers the file never names.
    ASSERT_TRUE(PhysicsSettings::Parse(R"({"gravity": [0, -3, 0], "solverIterations": 6, "layers": {"A": 4, "B": 7, "Ghost": 20},
        "ignore": [["B", "A"], ["Ghost", "*"]]})", "x.json", s, error)) << error;
    EXPECT_EQ(s.gravity, Vector3(0, -3, 0));
    EXPECT_EQ(s.solverIterations, 6);
    EXPECT_FALSE(s.Collide(4, 7));
    EXPECT_FALSE(s.Collide(7, 4));
    // Ignoring each other leaves a layer's contact with itself alone, and B still meets the
    // unnamed layer 0.
    EXPECT_TRUE(s.Collide(4, 4));
    EXPECT_TRUE(s.Collide(7, 0));
    for (int a = 0; a < 32; ++a) {
        EXPECT_FALSE(s.Collide(20, a));
        EXPECT_FALSE(s.Collide(a, 20));
    }
    EXPECT_EQ(s.Layer("Default"), -1) << "the file's layers replace the built-in names";
}

// A world whose settings file is broken does not run on with a guess.
TEST(PhysicsSettings, ABrokenFileStopsTheRunAndAMissingOneGivesDefaults) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("archery-physics-" + std::to_string(::getpid()));
    fs::create_directories(dir / "settings");
    {
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the world below reads it.
        std::ofstream(dir / "settings" / "physics.json") << R"({"layers": {"A": 40}})";
        TestWorld::Options o;
        o.dataDir = dir.string();
        TestWorld w(o);
        EXPECT_NE(w.world().exitCode(), 0);
        EXPECT_NE(w.world().failure().find("settings/physics.json: field 'layers.A'"), std::string::npos)
            << w.world().failure();
    }
    // Only the file goes; the settings folder stays, so the second world meets a missing file and
    // not a missing folder.
    fs::remove(dir / "settings" / "physics.json");
    {
        TestWorld::Options o;
        o.dataDir = dir.string();
        TestWorld w(o);
        EXPECT_EQ(w.world().exitCode(), 0) << w.world().failure();
        EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
        EXPECT_TRUE(Physics::LayersCollide(11, 8));
    }
    // The checks above are EXPECTs, which carry on after a failure, so this cleanup is still
    // reached; an ASSERT would return early and leave the folder behind.
    fs::remove_all(dir);
}

}  // namespace
