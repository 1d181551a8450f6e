// `archery save show`: the decoded tables, one key a line, and a damaged save
// reported without being touched.
#include "app/SaveShow.h"
#include "economy/Data_LoaderController.h"
#include "economy/SaveFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

using save_test::SaveTest;
using Store = game::Data_LoaderController;

namespace {

// Runs app::ShowSave on the fixture's save folder and checks its return code and both streams. A
// save gets on disk in one of two ways: through Store after Launch, or as raw bytes written
// straight to the file. The last test runs the built binary instead and reads its output through a
// pipe.
class SaveShow : public SaveTest {
protected:
    int Show() {
        // Emptied first, so a second call in one test is judged on its own text alone.
        out.str("");
        err.str("");
        return app::ShowSave(dir, out, err);
    }
    std::ostringstream out, err;
};

TEST_F(SaveShow, PrintsTheThreeTablesOneKeyALine) {
    Launch();
    Store::SetInt("Coin", 150);
    Store::SetInt("Sound", 1);
    Store::SetString("Languages", "English");
    Store::SetFloat("Gain", 0.5f);
    // Set last and expected last: integers print in the order they were stored, not by name, and
    // keep their sign.
    Store::SetInt("Goblin_BossComplete", -3);
    EXPECT_EQ(Show(), 0);
    EXPECT_EQ(out.str(), "save file: " + file() +
                             "\n"
                             "strings (1)\n"
                             "  Languages = English\n"
                             "integers (3)\n"
                             "  Coin = 150\n"
                             "  Sound = 1\n"
                             "  Goblin_BossComplete = -3\n"
                             "floats (1)\n"
                             "  Gain = 0.5\n");
    EXPECT_EQ(err.str(), "");
}

TEST_F(SaveShow, DamagedSaveIsReportedAndLeftAsItWas) {
    struct Case {
        const char* name;
        std::string fileBytes;
        const char* shown;  // a fragment of standard output
        const char* said;   // a fragment of standard error
    };
    // In the first record "|" parts the pieces: "Coin&5" is still shown as 5 while "junk", which
    // has no "&", is named as the error. The second file breaks off inside a string.
    const Case cases[] = {
        {"bad record", R"({"SaveData": "{\"s\":\"\",\"i\":\"Coin&5|junk\",\"f\":\"\"}"})", "  Coin = 5\n",
         "piece \"junk\""},
        {"not JSON", "{\"SaveData\": \"{\\\"s", "", "not JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Truncates the previous case's file, so the folder holds one file on each pass.
        save_test::WriteBytes(file(), c.fileBytes);
        EXPECT_EQ(Show(), 1);
        EXPECT_NE(out.str().find(c.shown), std::string::npos) << out.str();
        EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
        EXPECT_EQ(save_test::ReadBytes(file()), c.fileBytes);
        EXPECT_EQ(save_test::FilesStartingWith(dir, "").size(), 1u);  // nothing moved or added
    }
}

TEST_F(SaveShow, NoSaveYetIsNotAnError) {
    EXPECT_EQ(Show(), 0);
    EXPECT_NE(out.str().find("no save yet"), std::string::npos) << out.str();
    EXPECT_TRUE(save_test::FilesStartingWith(dir, "").empty());
}

// The command line reaches the same code: `archery save show --save-dir DIR`.
TEST_F(SaveShow, BinaryShowsTheSaveOfSaveDir) {
    // The binary is a separate process, so it sees the coins only if SetInt has already put them
    // on disk.
    Launch();
    Store::SetInt("Coin", 150);
    const std::string command = std::string("'") + ARCHERY_BINARY + "' save show --save-dir '" + dir + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buf[256];
    while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) text.append(buf, n);
    // pclose gives the wait status; 0 means a normal exit with code 0.
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_NE(text.find("integers (1)\n  Coin = 150\n"), std::string::npos) << text;
}

}  // namespace
