// The analytics events the game sends, and the sink that writes them: one JSON
// line per event appended to the save folder's events file, at once.
#include "platform/analytics/AnalyticsSink.h"
#include "services/Analytics.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace platform;
using game::Analytics;
using testing_support::TestWorld;
using Event = AnalyticsSink::Event;

namespace {

// Checks events twice, in the sink's in-memory list and in the file read back from disk. FileLines
// rereads the whole file at each call, and a line that is not valid JSON becomes a discarded value
// instead of an exception, so it still counts as a line but equals nothing. Each test makes its
// TestWorld before it sends anything, because the sink's path lies in that world's save folder.
std::vector<nlohmann::json> FileLines() {
    std::vector<nlohmann::json> lines;
    std::ifstream in(AnalyticsSink::FilePath());
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line, nullptr, false));
    return lines;
}

TEST(Analytics, EachOperationSendsItsOneEventAndTheFileGetsItAtOnce) {
    struct Case {
        std::function<void()> send;
        Event expected;
        nlohmann::json line;
    };
    // An event with an empty parameter name is expected to have no "parameters" member in its
    // line. The lambdas delay each send until the loop below, when the world exists.
    const Case cases[] = {
        {[] { Analytics::AppOpen(); }, {"app_open", "", ""}, {{"event", "app_open"}}},
        {[] { Analytics::PlayGameSingle(); }, {"level_start", "level_name", "SingleGame"},
         {{"event", "level_start"}, {"parameters", {{"level_name", "SingleGame"}}}}},
        {[] { Analytics::PleyLevel("Skelet"); }, {"level_start", "level_name", "Skelet"},
         {{"event", "level_start"}, {"parameters", {{"level_name", "Skelet"}}}}},
        {[] { Analytics::PleyLevelNum("Level - 1"); }, {"level_start", "level_name", "Level - 1"},
         {{"event", "level_start"}, {"parameters", {{"level_name", "Level - 1"}}}}},
        {[] { Analytics::RateGame(true); }, {"Rate Game", "value", "True"},
         {{"event", "Rate Game"}, {"parameters", {{"value", "True"}}}}},
        {[] { Analytics::RateGame(false); }, {"Rate Game", "value", "False"},
         {{"event", "Rate Game"}, {"parameters", {{"value", "False"}}}}},
    };
    TestWorld w;
    EXPECT_EQ(std::filesystem::path(AnalyticsSink::FilePath()).parent_path(), std::filesystem::path(w.saveDir()));
    size_t n = 0;
    for (const Case& c : cases) {
        c.send();
        ++n;
        // ASSERT ends the test on a wrong count, since back() on an empty list would be undefined.
        ASSERT_EQ(AnalyticsSink::Events().size(), n) << "exactly one event";
        EXPECT_EQ(AnalyticsSink::Events().back(), c.expected);
        const auto lines = FileLines();
        ASSERT_EQ(lines.size(), n) << "appended, never rewritten";
        EXPECT_EQ(lines.back(), c.line);
    }
}

TEST(Analytics, TextsWithQuotesAndNewlinesStayOneWellFormedLine) {
    TestWorld w;
    // Written raw, the newline would split the event in two for getline, and the quotes would end
    // the string early.
    Analytics::PleyLevel("Boss \"Ogre\"\nstage\t2");
    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["parameters"]["level_name"], "Boss \"Ogre\"\nstage\t2");
}

TEST(Analytics, AnUnwritableSaveFolderKeepsTheEventsInMemoryWithOneWarning) {
    TestWorld w;
    // A file where the events file should be a writable path.
    std::filesystem::create_directories(AnalyticsSink::FilePath());
    // The events file's path is now a folder, which cannot be opened for writing whatever rights
    // the user has. Two events show that the warning does not repeat.
    Analytics::AppOpen();
    Analytics::AppOpen();
    EXPECT_EQ(AnalyticsSink::Events().size(), 2u);
    EXPECT_EQ(w.CountLogged("analytics: cannot write"), 1);
}

}  // namespace
