// The preferences store: write-through, reopening, unreadable files moved aside
// and never overwritten, the default folder, and writes that fail.
#include "platform/core/Log.h"
#include "platform/store/Prefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;
using platform::Prefs;

namespace {

std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class PrefsStore : public ::testing::Test {
protected:
    PrefsStore() {
        std::string pattern = (fs::temp_directory_path() / "archery-prefs-XXXXXX").string();
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        platform::Debug::SetSink([this](const std::string& line) { logs.push_back(line); });
    }
    ~PrefsStore() override {
        platform::Debug::SetSink({});
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path file() const { return dir / Prefs::kFileName; }
    int Warnings() const {
        return static_cast<int>(std::count_if(logs.begin(), logs.end(),
                                              [](const std::string& l) { return l.rfind("warning: ", 0) == 0; }));
    }

    fs::path dir;
    std::vector<std::string> logs;
};

TEST_F(PrefsStore, EverySetIsOnDiskAndAReopenedStoreReadsItBack) {
    Prefs::Open(dir.string());
    EXPECT_FALSE(fs::exists(file()));  // opening alone writes nothing
    ASSERT_TRUE(Prefs::SetString("SaveData", "one"));
    ASSERT_TRUE(Prefs::SetString("Other", "two \"quoted\" \\ Ünïcode"));
    ASSERT_TRUE(Prefs::SetString("SaveData", "three"));

    Prefs::Entries onDisk;
    std::string error;
    ASSERT_TRUE(Prefs::ReadFile(file().string(), onDisk, error)) << error;
    const Prefs::Entries expected = {{"SaveData", "three"}, {"Other", "two \"quoted\" \\ Ünïcode"}};
    EXPECT_EQ(onDisk, expected);
    EXPECT_EQ(Listing(dir), std::vector<std::string>{Prefs::kFileName});  // no temporary file left behind

    Prefs::Open(dir.string());
    EXPECT_EQ(Prefs::All(), expected);
    EXPECT_TRUE(Prefs::HasKey("Other"));
    EXPECT_FALSE(Prefs::HasKey("other"));
    EXPECT_EQ(Prefs::GetString("Missing"), "");
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(PrefsStore, AnUnchangedValueIsNotWrittenAgainUnlessTheLastWriteFailed) {
    // Every write replaces the file by a new one: its inode tells whether a set wrote.
    Prefs::Open(dir.string());
    ASSERT_TRUE(Prefs::SetString("SaveData", "one"));
    const std::string written = Bytes(file());
    const auto inode = [this] {
        struct stat st {};
        return ::stat(file().c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const auto first = inode();
    EXPECT_TRUE(Prefs::SetString("SaveData", "one"));
    EXPECT_EQ(inode(), first) << "the same value again: nothing to write";
    EXPECT_EQ(Bytes(file()), written);
    EXPECT_TRUE(Prefs::SetString("SaveData", "two"));
    EXPECT_NE(inode(), first);

    // A value that did not reach the disk is written when set again, even unchanged.
    const fs::path save = dir / "save";
    Prefs::Open(save.string());
    std::ofstream(save) << "x";
    EXPECT_FALSE(Prefs::SetString("SaveData", "kept"));
    fs::remove(save);
    EXPECT_TRUE(Prefs::SetString("SaveData", "kept"));
    Prefs::Entries onDisk;
    std::string error;
    ASSERT_TRUE(Prefs::ReadFile((save / Prefs::kFileName).string(), onDisk, error)) << error;
    EXPECT_EQ(onDisk, (Prefs::Entries{{"SaveData", "kept"}}));
    EXPECT_EQ(Prefs::Unsaved(), "");
}

TEST_F(PrefsStore, UnreadableFileIsMovedAsideWithOneWarning) {
    const std::pair<const char*, std::string> cases[] = {
        {"truncated", R"({"SaveData": "{\"s\":\"\",\"i\":\"Coin&15)"},
        {"not JSON", std::string("\x01\x02 garbage\xff", 12)},
        {"empty", ""},
        {"a list", "[1, 2]"},
        {"an entry that is not a text", R"({"SaveData": 5})"},
        // The parser alone would stop at the NUL and the next write would drop the rest.
        {"a NUL byte after the entries", std::string("{\"SaveData\": \"x\"}\0{\"Other\": \"y\"}", 33)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        logs.clear();
        std::ofstream(file(), std::ios::binary) << bytes;

        Prefs::Open(dir.string());
        EXPECT_TRUE(Prefs::All().empty());
        EXPECT_EQ(Warnings(), 1);
        const auto files = Listing(dir);
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].rfind("prefs.json.unreadable-", 0), 0u) << files[0];
        EXPECT_EQ(Bytes(dir / files[0]), bytes);  // kept byte for byte
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find(files[0]), std::string::npos) << logs[0];  // says where it went

        // The game goes on with a fresh file; the copy is left alone.
        ASSERT_TRUE(Prefs::SetString("SaveData", "fresh"));
        Prefs::Open(dir.string());
        EXPECT_EQ(Prefs::GetString("SaveData"), "fresh");
        EXPECT_EQ(Bytes(dir / files[0]), bytes);
    }
}

// The store's time stamps ("2026-12-24_07-50-00") of this second and the next few.
std::vector<std::string> StampsFromNow(int seconds) {
    std::vector<std::string> out;
    const std::time_t now = std::time(nullptr);
    for (int i = 0; i < seconds; ++i) {
        const std::time_t t = now + i;
        std::tm tm{};
        localtime_r(&t, &tm);
        char buf[32];
        std::strftime(buf, sizeof buf, "%Y-%m-%d_%H-%M-%S", &tm);
        out.push_back(buf);
    }
    return out;
}

TEST_F(PrefsStore, EarlierCopiesAreNeverOverwritten) {
    // Every name this test could be given is taken already, so each copy has to find another.
    const std::string occupied = "an earlier copy";
    for (const std::string& stamp : StampsFromNow(5)) {
        std::ofstream(dir / (std::string(Prefs::kFileName) + ".unreadable-" + stamp)) << occupied;
        std::ofstream(dir / ("SaveData.unreadable." + stamp + ".txt")) << occupied;
    }
    const std::string first = "{ first", second = "{ second";
    std::ofstream(file(), std::ios::binary) << first;
    Prefs::Open(dir.string());
    std::ofstream(file(), std::ios::binary) << second;
    Prefs::Open(dir.string());
    EXPECT_FALSE(fs::exists(file())) << "both were moved aside";

    // Copies kept by name (a record that could not be read) do the same.
    const std::string a = Prefs::KeepAside("SaveData.unreadable", "a");
    const std::string b = Prefs::KeepAside("SaveData.unreadable", "b");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(Bytes(a), "a");
    EXPECT_EQ(Bytes(b), "b");

    std::vector<std::string> kept;
    for (const std::string& f : Listing(dir))
        if (const std::string bytes = Bytes(dir / f); bytes != occupied) kept.push_back(bytes);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"a", "b", first, second}));
    EXPECT_EQ(Listing(dir).size(), 10u + 4u) << "the earlier copies are all still there";
    EXPECT_EQ(Warnings(), 2);
}

TEST_F(PrefsStore, DefaultFolderFollowsXdgDataHomeThenHome) {
    struct Env {
        std::optional<std::string> xdg, home;
        std::string folder;
    };
    const Env cases[] = {
        {"/srv/xdg", "/home/p", "/srv/xdg/archery-arena"},
        {std::nullopt, "/home/p", "/home/p/.local/share/archery-arena"},
        {"", "/home/p", "/home/p/.local/share/archery-arena"},
        {"relative/xdg", "/home/p", "/home/p/.local/share/archery-arena"},  // only absolute paths count
    };
    auto saved = [](const char* n) -> std::optional<std::string> {
        const char* v = std::getenv(n);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
    auto put = [](const char* n, const std::optional<std::string>& v) {
        if (v) ::setenv(n, v->c_str(), 1);
        else ::unsetenv(n);
    };
    for (const Env& e : cases) {
        put("XDG_DATA_HOME", e.xdg);
        put("HOME", e.home);
        EXPECT_EQ(Prefs::DefaultFolder(), e.folder) << e.xdg.value_or("(unset)");
    }
    put("XDG_DATA_HOME", xdg);
    put("HOME", home);
}

TEST_F(PrefsStore, FailedWritesKeepTheValueAndWarnOnceARun) {
    const fs::path save = dir / "save";
    Prefs::Open(save.string());
    std::ofstream(save) << "x";  // the save folder's name taken by a plain file: no write can land
    EXPECT_FALSE(Prefs::SetString("SaveData", "one"));
    EXPECT_FALSE(Prefs::SetString("SaveData", "two"));
    EXPECT_EQ(Prefs::GetString("SaveData"), "two");
    EXPECT_EQ(Warnings(), 1);
    EXPECT_NE(Prefs::Unsaved().find("Not a directory"), std::string::npos) << Prefs::Unsaved();

    // The way clears: the next write puts everything kept meanwhile on disk.
    fs::remove(save);
    EXPECT_TRUE(Prefs::SetString("Other", "x"));
    Prefs::Entries onDisk;
    std::string error;
    ASSERT_TRUE(Prefs::ReadFile((save / Prefs::kFileName).string(), onDisk, error)) << error;
    EXPECT_EQ(onDisk, (Prefs::Entries{{"SaveData", "two"}, {"Other", "x"}}));
    EXPECT_EQ(Warnings(), 1);
    EXPECT_EQ(Prefs::Unsaved(), "");

    // Blocked again: a new run of failures warns afresh, once.
    fs::remove_all(save);
    std::ofstream(save) << "x";
    EXPECT_FALSE(Prefs::SetString("SaveData", "three"));
    EXPECT_FALSE(Prefs::SetString("SaveData", "four"));
    EXPECT_EQ(Warnings(), 2);
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [](const std::string& l) { return l.find("changes are kept in memory only") != std::string::npos; }),
              2);
}

}  // namespace
