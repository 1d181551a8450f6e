#pragma once
// A save folder that outlives each launch of the game, so a test can quit and
// relaunch on the same save; and small readers of what is on disk.
#include "economy/Data_LoaderController.h"
#include "platform/store/Prefs.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace save_test {

inline std::string MakeTempDir(const char* tag) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(tag) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    return pattern;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Names of the files in `dir` that start with `prefix`.
inline std::vector<std::string> FilesStartingWith(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) == 0) out.push_back(name);
    }
    return out;
}

class SaveTest : public ::testing::Test {
protected:
    SaveTest() : root(MakeTempDir("archery-save")), dir(root) {}
    ~SaveTest() override {
        w.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // Starts the game (a new world: the store loads the save folder's record).
    void Launch(const std::string& dataDir = ARCHERY_SOURCE_DATA) {
        w.reset();  // the old world first: it clears the log sink as it goes
        testing_support::TestWorld::Options o;
        o.saveDir = dir;
        o.dataDir = dataDir;
        w = std::make_unique<testing_support::TestWorld>(o);
    }

    std::string file() const { return dir + "/" + platform::Prefs::kFileName; }

    // The "SaveData" record as it stands in the file on disk; empty if none.
    std::string RecordOnDisk() const {
        platform::Prefs::Entries entries;
        std::string error;
        if (!platform::Prefs::ReadFile(file(), entries, error)) return "(unreadable: " + error + ")";
        for (const auto& [name, value] : entries)
            if (name == game::Data_LoaderController::kEntry) return value;
        return {};
    }

    // Puts `record` on disk as the saved record before the next launch.
    void StoreRecord(const std::string& record) {
        platform::Prefs::Open(dir);
        ASSERT_TRUE(platform::Prefs::SetString(game::Data_LoaderController::kEntry, record));
    }

    int Warnings() const { return w->CountLogged("warning: "); }

    std::string root;  // the test's temporary folder, removed at its end
    std::string dir;   // the save folder: the root unless a test moves it inside
    std::unique_ptr<testing_support::TestWorld> w;
};

}  // namespace save_test
