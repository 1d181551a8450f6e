// One save-store write (serialise the three tables, map the record to JSON,
// write the store file through) against a bare write-temporary-and-rename of
// the same bytes, on a record the size of a played-through save.
#include "economy/Data_LoaderController.h"
#include "platform/core/Log.h"
#include "platform/store/Prefs.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using Store = game::Data_LoaderController;

namespace {

// A save folder holding a realistic record: settings, items, worlds, projectile counts.
struct SaveFolder {
    std::string dir;
    SaveFolder() {
        std::string pattern = (fs::temp_directory_path() / "archery-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) dir = pattern;
        platform::Debug::SetQuiet(true);
        platform::Prefs::Open(dir);
        Store::Reset();
        Store::Init();
        Store::SetInt("Coin", 12850);
        Store::SetBool("Sound", true);
        Store::SetBool("Music", false);
        Store::SetString("Languages", "English");
        for (const char* flag : {"Tutorial", "TutorialHorse", "MessegeView1", "MessegeView2", "RateGame", "AnimHappy"})
            Store::SetBool(flag, true);
        for (const char* item : {"Bow_Wood", "Bow_Recurve", "Bow_Composite", "Bow_Dragon", "Skin_Archer", "Skin_Ranger",
                                 "Skin_Knight"}) {
            Store::SetBool(std::string("Buy_") + item, true);
            Store::SetBool(std::string("Equip_") + item, false);
        }
        for (const char* world : {"Goblin", "Skelet", "Samurai"}) {
            Store::SetInt(std::string(world) + "_BossComplete", 11);
            Store::SetBool(std::string(world) + "_Complete", true);
        }
        for (const char* arrow : {"ArrowCount", "FireArrowCount", "IceArrowCount"}) Store::SetInt(arrow, 40);
    }
    ~SaveFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void BM_SetInt(benchmark::State& state) {
    SaveFolder save;
    int32_t coin = 0;
    for (auto _ : state) Store::SetInt("Coin", ++coin);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(platform::Prefs::FilePath())));
}
BENCHMARK(BM_SetInt);

// The same file bytes, written the same safe way, with nothing to build.
void BM_BaselineWriteAndRename(benchmark::State& state) {
    SaveFolder save;
    std::ifstream in(platform::Prefs::FilePath(), std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    const std::string bytes = ss.str();
    const std::string path = save.dir + "/baseline.json";
    const std::string temp = save.dir + "/.baseline.json.tmp";
    for (auto _ : state) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            ::fdatasync(fd) != 0 || ::close(fd) != 0 || ::rename(temp.c_str(), path.c_str()) != 0) {
            state.SkipWithError("baseline write failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_BaselineWriteAndRename);

// The in-memory part alone (tables to record text), to show where the time goes.
void BM_RecordTextOnly(benchmark::State& state) {
    SaveFolder save;
    for (auto _ : state) benchmark::DoNotOptimize(Store::Record());
}
BENCHMARK(BM_RecordTextOnly);

}  // namespace
