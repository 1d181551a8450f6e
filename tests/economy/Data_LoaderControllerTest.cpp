// The saved record: its exact text, defaults, tables and their order, relaunch,
// damaged records, and a writer killed in the middle of its writes.
#include "economy/Data_LoaderController.h"
#include "economy/SaveFixture.h"
#include "platform/core/Log.h"
#include "platform/store/Prefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <functional>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>

using game::Data_LoaderController;
using save_test::SaveTest;
using Store = game::Data_LoaderController;

namespace {

constexpr const char* kEmptyRecord = R"({"s":"","i":"","f":""})";

class SaveRecord : public SaveTest {};

TEST_F(SaveRecord, FirstLaunchWritesAnEmptyRecordAndEveryGetReturnsItsDefault) {
    Launch();
    EXPECT_EQ(RecordOnDisk(), kEmptyRecord);
    EXPECT_EQ(Store::GetInt("Coin"), 0);
    EXPECT_EQ(Store::GetFloat("Coin"), 0.f);
    EXPECT_EQ(Store::GetString("Languages"), "");
    EXPECT_FALSE(Store::GetBool("Sound"));
    EXPECT_FALSE(Store::HasKey("Coin"));
    EXPECT_EQ(Warnings(), 0);
}

// What a sequence of sets leaves on disk, to the byte.
TEST_F(SaveRecord, EverySetWritesTheExactRecordThrough) {
    struct Case {
        const char* name;
        std::function<void()> sets;
        const char* record;
    };
    const Case cases[] = {
        {"two whole numbers", [] { Store::SetInt("Coin", 150); Store::SetInt("Sound", 1); },
         R"({"s":"","i":"Coin&150|Sound&1","f":""})"},
        {"replacing keeps the place, a new key appends",
         [] { Store::SetInt("a", 1); Store::SetInt("b", 2); Store::SetInt("a", 3); Store::SetInt("c", 4); },
         R"({"s":"","i":"a&3|b&2|c&4","f":""})"},
        {"negative, bools and a text",
         [] { Store::SetString("Languages", "English"); Store::SetInt("Neg", -42); Store::SetBool("On", true);
              Store::SetBool("Off", false); },
         R"({"s":"Languages&English","i":"Neg&-42|On&1|Off&0","f":""})"},
        {"decimals", [] { Store::SetFloat("Half", 0.5f); Store::SetFloat("Third", -1.f / 3.f); },
         R"({"s":"","i":"","f":"Half&0.5|Third&-0.33333334"})"},
        {"JSON escaping of a member", [] { Store::SetString("Quote", "say \"hi\"\\"); },
         R"({"s":"Quote&say \"hi\"\\","i":"","f":""})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file());
        Launch();
        c.sets();
        EXPECT_EQ(RecordOnDisk(), c.record);
    }
}

TEST_F(SaveRecord, BoolsAreOneAndZeroAndOnlyOneReadsTrue) {
    Launch();
    Store::SetBool("RateGame", false);
    EXPECT_TRUE(Store::HasKey("RateGame"));  // a flag read by presence counts as set
    EXPECT_FALSE(Store::GetBool("RateGame"));
    EXPECT_EQ(Store::GetInt("RateGame"), 0);

    const std::pair<int, bool> cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (auto [stored, reads] : cases) {
        Store::SetInt("Flag", stored);
        EXPECT_EQ(Store::GetBool("Flag"), reads) << stored;
    }
}

TEST_F(SaveRecord, TablesAreApartButHasKeySeesThemAll) {
    Launch();
    Store::SetString("Languages", "Russian");
    Store::SetFloat("Gain", 0.25f);
    Store::SetInt("Coin", 7);
    for (const char* key : {"Languages", "Gain", "Coin"}) EXPECT_TRUE(Store::HasKey(key)) << key;
    EXPECT_EQ(Store::GetInt("Languages"), 0);
    EXPECT_EQ(Store::GetFloat("Coin"), 0.f);
    EXPECT_EQ(Store::GetString("Gain"), "");
    EXPECT_EQ(Store::GetFloat("Gain"), 0.25f);
}

TEST_F(SaveRecord, RelaunchReturnsEveryValueUnchangedInTheSameOrder) {
    Launch();
    const int ints[] = {5, -2147483647 - 1, 2147483647, -1, 0};
    const float floats[] = {0.1f, -3.25f, 1e-8f, 3.4e38f, -0.f};
    for (int n = 0; n < 5; ++n) {
        Store::SetInt("i" + std::to_string(4 - n), ints[n]);  // keys out of alphabetical order
        Store::SetFloat("f" + std::to_string(4 - n), floats[n]);
    }
    Store::SetString("Languages", "Русский");
    Store::SetInt("i4", 99);  // replaced: stays first
    const std::string before = RecordOnDisk();

    Launch();
    EXPECT_EQ(Store::Record(), before);
    EXPECT_EQ(Store::GetInt("i4"), 99);
    for (int n = 1; n < 5; ++n) EXPECT_EQ(Store::GetInt("i" + std::to_string(4 - n)), ints[n]) << n;
    for (int n = 0; n < 5; ++n) {
        const float got = Store::GetFloat("f" + std::to_string(4 - n));
        EXPECT_EQ(std::memcmp(&got, &floats[n], sizeof got), 0) << n;  // bit for bit, -0 included
    }
    EXPECT_EQ(Store::GetString("Languages"), "Русский");
    EXPECT_EQ(Store::integersDict.entries().front().first, "i4");
}

// A save folder nested so deep that the store's own files fit the system's
// path limit but a copy's longer name does not: no copy can be written there.
std::string FolderWithoutRoomForACopy(const std::string& root) {
    const size_t length = PATH_MAX - 30;  // "/prefs.json" fits, "/SaveData.unreadable.<time>.txt" does not
    std::string folder = root;
    while (folder.size() < length) folder += "/" + std::string(std::min<size_t>(200, length - folder.size() - 1), 'd');
    std::filesystem::create_directories(folder);
    return folder;
}

// A record that cannot be read in full: the readable entries are kept, the
// whole record is copied aside, one warning, and the clean record is stored.
// When no copy can be written the record on disk is left as it is.
TEST_F(SaveRecord, DamagedRecordKeepsWhatCanBeReadAndACopyOfTheRest) {
    struct Case {
        const char* name;
        const char* stored;
        const char* loaded;  // the record of the tables after the launch
        bool roomForACopy = true;
    };
    const Case cases[] = {
        {"not JSON", R"({"s":"","i":"Coin&1)", kEmptyRecord},
        {"a member missing", R"({"s":"","i":"Coin&5"})", R"({"s":"","i":"Coin&5","f":""})"},
        {"a member not a text", R"({"s":7,"i":"Coin&5","f":""})", R"({"s":"","i":"Coin&5","f":""})"},
        {"a piece without &", R"({"s":"","i":"Coin&5|junk|Sound&1","f":""})", R"({"s":"","i":"Coin&5|Sound&1","f":""})"},
        {"an empty piece", R"({"s":"","i":"Coin&5||Sound&1","f":""})", R"({"s":"","i":"Coin&5|Sound&1","f":""})"},
        {"values that do not parse", R"({"s":"","i":"Coin&5x|Sound&1|Big&99999999999","f":"Speed&fast|Gain&0.5"})",
         R"({"s":"","i":"Sound&1","f":"Gain&0.5"})"},
        {"a key twice", R"({"s":"","i":"Coin&5|Coin&7","f":""})", R"({"s":"","i":"Coin&5","f":""})"},
        {"a second &", R"({"s":"Languages&English&x","i":"","f":""})", R"({"s":"Languages&English","i":"","f":""})"},
        // No set stores one, so a decimal that is not finite is damage like any other.
        {"decimals that are not finite", R"({"s":"","i":"Coin&5","f":"a&nan|b&inf|c&-infinity|d&1e39|Gain&0.5"})",
         R"({"s":"","i":"Coin&5","f":"Gain&0.5"})"},
        {"no room for a copy", R"({"s":"","i":"Coin&5|junk","f":""})", R"({"s":"","i":"Coin&5","f":""})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        dir = c.roomForACopy ? root : FolderWithoutRoomForACopy(root);
        StoreRecord(c.stored);
        Launch();
        EXPECT_EQ(Store::Record(), c.loaded);
        EXPECT_EQ(Warnings(), 1);
        EXPECT_EQ(w->CountLogged("the saved record could not be read completely"), 1);
        if (!c.roomForACopy) {
            // The only whole copy is the one on disk: it stays, and the warning holds it too.
            EXPECT_EQ(RecordOnDisk(), c.stored);
            EXPECT_TRUE(w->Logged(std::string("no copy could be written, the record was: ") + c.stored));
            EXPECT_TRUE(save_test::FilesStartingWith(dir, "SaveData.unreadable.").empty());
            continue;
        }
        const auto copies = save_test::FilesStartingWith(dir, "SaveData.unreadable.");
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(save_test::ReadBytes(dir + "/" + copies[0]), c.stored);
        EXPECT_TRUE(w->Logged(copies[0]));  // the warning says where the copy is
        EXPECT_EQ(RecordOnDisk(), c.loaded);

        Launch();  // clean from now on: no second warning, no second copy
        EXPECT_EQ(Warnings(), 0);
        EXPECT_EQ(save_test::FilesStartingWith(dir, "SaveData.unreadable.").size(), 1u);
    }
}

TEST_F(SaveRecord, NumbersMayCarrySignsAndSpaces) {
    StoreRecord(R"({"s":"","i":"a& +5 |b&-7|c&+0","f":"d& 2.5|e&-1e3|g&+0.25"})");
    Launch();
    EXPECT_EQ(Warnings(), 0);
    EXPECT_EQ(Store::GetInt("a"), 5);
    EXPECT_EQ(Store::GetInt("b"), -7);
    EXPECT_TRUE(Store::HasKey("c"));
    EXPECT_EQ(Store::GetFloat("d"), 2.5f);
    EXPECT_EQ(Store::GetFloat("e"), -1000.f);
    EXPECT_EQ(Store::GetFloat("g"), 0.25f);

    StoreRecord(R"({"s":"","i":"a&+-5|b&+|c&5 5","f":"d&++1|e&1.5.2"})");
    Launch();
    for (const char* key : {"a", "b", "c", "d", "e"}) EXPECT_FALSE(Store::HasKey(key)) << key;
}

// "|" or "&" in a key or text would change what the record reads back as; a
// decimal that is not finite would read back as damage.
TEST_F(SaveRecord, SetsThatWouldBreakTheRecordAreRefused) {
    Launch();
    Store::SetInt("Coin", 3);
    const std::string before = RecordOnDisk();
    Store::SetInt("a|b", 1);
    Store::SetBool("a&b", true);
    Store::SetFloat("x|", 1.f);
    Store::SetString("Languages", "En&Ru");
    Store::SetString("k|", "v");
    Store::SetFloat("NaN", std::numeric_limits<float>::quiet_NaN());
    Store::SetFloat("Inf", -std::numeric_limits<float>::infinity());
    EXPECT_EQ(RecordOnDisk(), before);
    for (const char* key : {"a|b", "a&b", "x|", "Languages", "k|", "NaN", "Inf"}) EXPECT_FALSE(Store::HasKey(key)) << key;
    EXPECT_EQ(w->CountLogged("may not hold"), 5);
    EXPECT_EQ(w->CountLogged("not a finite number"), 2);
}

// A writer killed at a random point of its loop: every read of the file, during
// the loop and after the kill, is a whole record holding a state it wrote.
TEST_F(SaveRecord, KilledWriterLeavesACompleteRecord) {
    Launch();  // sets up the folder; the children write on their own
    auto checkFile = [&](int& coin) -> bool {
        if (!std::filesystem::exists(file())) return true;  // a round's first write has not landed yet
        const Store::Decoded d = Store::Decode(RecordOnDisk());
        if (!d.problems.empty()) {
            ADD_FAILURE() << "torn record: " << d.problems.front();
            return false;
        }
        const int32_t* c = d.integers.Find("Coin");
        const int32_t* s = d.integers.Find("Shots");
        if (!c) {
            ADD_FAILURE() << "a record without Coin";
            return false;
        }
        coin = *c;
        // Coin is set first, then Shots: a whole record has Shots one behind or equal.
        EXPECT_TRUE(s ? (*s == *c || *s == *c - 1) : *c == 1) << "Coin " << *c << " Shots " << (s ? *s : -99);
        return true;
    };
    for (int round = 0; round < 10; ++round) {
        const int target = 3 + round * 4;
        std::filesystem::remove(file());
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            platform::Debug::SetQuiet(true);
            platform::Debug::SetSink({});
            platform::Prefs::Open(dir);
            Store::Reset();  // from empty tables, so the first record holds Coin 1 alone
            for (int n = 1;; ++n) {
                Store::SetInt("Coin", n);
                Store::SetInt("Shots", n);
            }
        }
        int coin = 0;
        // A deadline only against a hang; nothing here depends on speed.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (coin < target && std::chrono::steady_clock::now() < deadline) {
            if (!checkFile(coin)) break;
            ::usleep(100 + 37 * round);
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ASSERT_GE(coin, target) << "the writer did not get going";
        int after = 0;
        ASSERT_TRUE(checkFile(after));
        EXPECT_GE(after, coin);
    }
    // The next launch reads the killed writer's file without a warning.
    Launch();
    EXPECT_EQ(Warnings(), 0);
    EXPECT_GT(Store::GetInt("Coin"), 0);
}

}  // namespace
