// Faults of a run rather than of its data: bad options, scenarios that ask for
// too much, outputs that cannot be written, progress that cannot be saved.
// Each ends with the exit code the README's table gives and a plain message,
// before the run when it can be known before.
#include "support/ArcheryBinary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Starts the game binary with many different command lines and judges it from outside: by its exit
// code, the text it prints and the files it leaves. Each test gets a temporary folder of its own,
// in which Put writes scenarios and Run places the save folder unless the arguments name one.
// Headless cases go through Run, while the two tests that need a window build a shell line for
// xvfb-run themselves and skip where no display can be had. Within a test, the files must exist
// before the command that names them is run.
class RunFaults : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number keeps test processes that run at the same time out of each other's
        // folders; create_directories would accept an existing folder without complaint.
        std::random_device rd;
        dir = fs::temp_directory_path() / ("archery-faults-" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    // Runs after a failed ASSERT or a skip as well. It unlinks the entries without opening them,
    // so the named pipe one test makes does not block it.
    void TearDown() override { fs::remove_all(dir); }
    // Runs the binary with its own save folder unless `args` names one.
    int Run(const std::string& args, std::string& out) const {
        // Only the text of args is searched. A case that passes --save-dir '' therefore keeps its
        // empty path, while a saveDir inside a scenario file does not count and the flag is still
        // added.
        const std::string save = args.find("--save-dir") == std::string::npos ? " --save-dir '" + (dir / "save").string() + "'" : "";
        return testing_support::RunArchery(args + save, out);
    }
    // Returns the full path so that a call can stand inside an argument string. The temporary
    // stream closes at the end of its statement, so the text is written out before the path is
    // handed back. A name used twice overwrites the first file.
    std::string Put(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
    fs::path dir;
};

TEST_F(RunFaults, ScenariosAndOptionsEndWithTheirCodeAndAPlainMessage) {
    // A data folder with a scene that fails its check, for a loadScene step.
    fs::create_directories(dir / "data/scenes");
    // The sound scene in which both loadScene scenarios begin, so that only their later step can
    // be at fault.
    std::ofstream(dir / "data/scenes/Start.json") << R"({"objects": [{"name": "A"}]})";
    // This is valid JSON with a bad value, so it gets past parsing and fails on the field 'layer'
    // that the expected message names.
    std::ofstream(dir / "data/scenes/Broken.json") << R"({"objects": [{"name": "A", "layer": 99}]})";
    const std::string data = " --data-dir '" + (dir / "data").string() + "'";
    // The pipe exists but is no regular file. Opening a pipe for reading waits for a writer, so a
    // binary that opened the script before looking at its type would hang here instead of ending.
    // The dump case uses the same pipe as a parent folder, under which nothing can be created.
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::string args;
        // 2 stands for a scenario that cannot be read or carried out, 1 for a bad option or an
        // output that cannot be written. An unwritable dump gives 1 even when a scenario's step
        // asks for it.
        int code;
        // Looked for anywhere in the output, so a case can begin at "a.json" and leave out the
        // temporary folder in front of it.
        std::string message;
        // False only for the scene that fails its check, which is found when the step loads it.
        // The missing scene "Nope" is found earlier and keeps the default. False drops the check
        // for a run; it does not demand one.
        bool beforeTheRun = true;
    };
    // Building this array calls Put for each scenario, so all seven files are on disk before the
    // first run. That is why each case needs a file name of its own.
    const Case cases[] = {
        {"a scenario of one huge number", "--headless --script " + Put("a.json", "1e700"), 2,
         "a.json: file: not valid JSON: line 1, column 5: number overflow parsing '1e700'"},
        {"a step of 1e300 seconds", "--headless --script " + Put("b.json", R"({"steps": [{"seconds": 1e300}]})"), 2,
         "b.json: steps[0]: seconds: expected a number 0..1000000, found 1e+300"},
        {"a step of 2^64-1 frames", "--headless --script " + Put("c.json", R"({"steps": [{"frames": 18446744073709551615}]})"),
         2, "c.json: steps[0]: frames: expected a whole number 0..100000000, found 18446744073709551615"},
        {"a missing script, like a missing scene", "--headless --script " + (dir / "none.json").string(), 2,
         "cannot open " + (dir / "none.json").string() + ": No such file or directory"},
        {"a pipe as the script", "--headless --script " + (dir / "pipe.json").string(), 2, "pipe.json is not a regular file"},
        {"loading a scene that does not exist",
         "--headless" + data + " --script " + Put("d.json", R"({"scene": "Start", "steps": [{"frames": 1}, {"loadScene": "Nope"}, {"frames": 2}]})"),
         2, "d.json: steps[1]: loadScene: no scene \"Nope\""},
        {"loading a scene that fails its check",
         "--headless" + data + " --script " + Put("e.json", R"({"scene": "Start", "steps": [{"loadScene": "Broken"}, {"frames": 5}]})"),
         2, "e.json: steps[0]: loadScene: scene \"Broken\" not loaded: scenes/Broken.json: object 'A', field 'layer'", false},
        {"negative frames", "--headless --frames -3", 1, "--frames: expected a whole number of frames, 0 or more, found \"-3\""},
        // A range check alone takes nan, and a seed of -1 or past 64 bits reads as the largest seed.
        {"a frame time that is not a number", "--headless --frames 2 --frame-time nan", 1, "--frame-time: expected a number, found \"nan\""},
        {"a negative seed", "--headless --frames 2 --seed -1", 1, "--seed: expected a whole number from 0 to 18446744073709551615, found \"-1\""},
        {"a seed past 64 bits", "--headless --frames 2 --seed 18446744073709551616", 1, "found \"18446744073709551616\""},
        {"a dump that cannot be written", "--headless --frames 5 --dump-state " + (dir / "pipe.json" / "x.json").string(), 1,
         "cannot write " + (dir / "pipe.json" / "x.json").string()},
        {"a dump step that cannot be written",
         "--headless --script " + Put("f.json", R"({"steps": [{"frames": 5}, {"dump": "/proc/no/such/dump.json"}]})"), 1,
         "cannot write /proc/no/such/dump.json"},
        {"an empty save folder, which would mean the player's own",
         "--headless --frames 5 --save-dir ''", 1, "--save-dir: expected a folder, found an empty path"},
        {"an empty data folder", "--headless --frames 5 --data-dir ''", 1, "--data-dir: expected a folder, found an empty path"},
        {"an empty picture name, which would open the game's window", "--screenshot '' --frames 5", 1,
         "--screenshot: expected a file, found an empty path"},
        {"an empty script name", "--headless --script ''", 1, "--script: expected a file, found an empty path"},
        {"an empty dump name", "--headless --frames 5 --dump-state ''", 1, "--dump-state: expected a file, found an empty path"},
        {"an empty stage-rows file, which would read as the default one", "--autoplay idle --headless --max-minutes 0.2 --csv ''",
         1, "--csv: expected a file, found an empty path"},
        {"a scenario's empty save folder, which would mean the player's own",
         "--headless --script " + Put("g.json", R"({"saveDir": "", "steps": [{"frames": 1}]})"), 2,
         "g.json: field 'saveDir': expected a folder, found an empty path"},
        {"a language nobody speaks", "--headless --frames 5 --language Klingon", 1,
         "--language: expected a language or a locale, such as ru, ru_RU.UTF-8, Russian, en or English; found \"Klingon\""},
        {"an empty language", "--headless --frames 5 --language ''", 1, "--language: expected a language or a locale"},
        {"the bot's options without the bot", "--headless --frames 5 --runs 3", 1,
         "--runs, --csv and --max-minutes are the bot's; they go with --autoplay"},
        {"the bot's rows file that cannot be written",
         "--autoplay novice --headless --max-minutes 0.1 --csv /proc/no/such/rows.csv", 1, "cannot write /proc/no/such/rows.csv"},
        {"the bot beside a screenshot", "--screenshot " + (dir / "y.png").string() + " --autoplay expert", 1,
         "--autoplay plays by itself; it cannot go with --screenshot"},
        {"the bot told where to start", "--autoplay expert --headless --scene Test", 1,
         "--autoplay starts at the start-up screen, as a person does; it cannot go with --scene"},
        {"a recording beside a screenshot", "--screenshot " + (dir / "x.png").string() + " --record " + (dir / "r.json").string(),
         1, "--record records a windowed session; it cannot go with --headless, --script or --screenshot"},
    };
    for (const Case& c : cases) {
        // Adds the case's description to a failure. The checks below are EXPECTs, so one bad case
        // does not hide the ones after it.
        SCOPED_TRACE(c.what);
        std::string out;
        EXPECT_EQ(Run(c.args, out), c.code) << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        if (c.beforeTheRun) {
            // These words are taken as the sign that the game was played; finding them means the
            // fault was noticed too late.
            EXPECT_EQ(out.find(" s of game time"), std::string::npos) << "stopped before the run: " << out;
        }
        // The first and last positions agree when the mark occurs once, or not at all; two
        // messages would set them apart.
        EXPECT_EQ(out.find("error: "), out.rfind("error: ")) << "one message: " << out;
        // The limit covers the whole output, temporary paths included, so a long listing printed
        // after the message would go past it.
        EXPECT_LT(out.size(), 400u) << "a plain message: " << out;
    }
}

TEST_F(RunFaults, FramesEndAHeadlessScriptWhereAScreenshotRunWouldShootIt) {
    // Two steps of 50 frames give three cases: a limit of 30 ends inside the first step, no limit
    // plays 50 + 50 = 100, and 130 goes 30 frames past the script.
    const std::string script =
        Put("long.json", R"({"scene": "Init", "steps": [{"frames": 50}, {"frames": 50}]})");
    std::string out;
    ASSERT_EQ(Run("--headless --frames 30 --script " + script, out), 0) << out;
    // The colon and space before the number matter: a bare "30 frames," would also be found in
    // "130 frames,".
    EXPECT_NE(out.find(": 30 frames,"), std::string::npos) << out;
    ASSERT_EQ(Run("--headless --script " + script, out), 0) << out;
    EXPECT_NE(out.find(": 100 frames,"), std::string::npos) << out;
    ASSERT_EQ(Run("--headless --frames 130 --script " + script, out), 0) << out;
    EXPECT_NE(out.find(": 130 frames,"), std::string::npos) << "past the script's end, on to the frame asked for: " << out;
}

TEST_F(RunFaults, ARunWhoseProgressWasNotSavedEndsWithCodeThreeAndSaysSoLast) {
    // No folder can be made beneath a plain file, whatever rights the user has, so saving fails
    // even for root, where a read-only folder might not stop it.
    std::ofstream(dir / "plain-file") << "x";
    const std::string unsaved = " --save-dir '" + (dir / "plain-file" / "save").string() + "'";
    std::string out;
    EXPECT_EQ(Run("--headless --frames 5" + unsaved, out), 3) << out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    // With the trailing newlines gone, this is the text after the last line break. If there is
    // none, npos + 1 wraps to 0 and the whole output is taken.
    const std::string last = out.substr(out.rfind('\n') + 1);
    // Searching backwards from position 0 can match only at the start, so this tests how the line
    // begins.
    EXPECT_EQ(last.rfind("progress was not saved: ", 0), 0u) << out;

    std::string saved;
    // The same run with a usable save folder ends with 0, which shows that the 3 above came from
    // the saving alone.
    EXPECT_EQ(Run("--headless --frames 5", saved), 0) << saved;
    EXPECT_EQ(saved.find("not saved"), std::string::npos) << saved;
}

// Screenshot runs: --dump-state is written beside the picture, and no run
// prints the Wayland client's complaint about XDG_RUNTIME_DIR.
TEST_F(RunFaults, ScreenshotRunsWriteTheDumpAndPrintNoWaylandNoise) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path png = dir / "shot.png", dump = dir / "state.json";
    // As the screenshot tests: sanitizer builds skip the leak report of the GL driver and D-Bus.
    const std::string cmd = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" XDG_RUNTIME_DIR='" +
                            (dir / "no-runtime").string() + "' xvfb-run -a -s '-screen 0 640x360x24' '" +
                            ARCHERY_BINARY + "' --screenshot '" + png.string() + "' --frames 2 --width 640 --height 360 " +
                            "--dump-state '" + dump.string() + "' --save-dir '" + (dir / "save").string() + "' >'" +
                            (dir / "log.txt").string() + "' 2>&1";
    // std::system gives a wait status rather than a plain exit code, so it is compared only with
    // 0, which means a normal end with code 0.
    const int rc = std::system(cmd.c_str());
    std::ifstream in(dir / "log.txt");
    // The extra parentheses keep this from being read as a function declaration; the empty braces
    // are the end-of-stream iterator.
    const std::string log((std::istreambuf_iterator<char>(in)), {});
    // Must come before the check of rc, since a display that does not start is no fault of the
    // game.
    if (log.find("cannot open a window") != std::string::npos) GTEST_SKIP() << "no X server could be started: " << log;
    EXPECT_EQ(rc, 0) << log;
    EXPECT_TRUE(fs::exists(png)) << log;
    EXPECT_TRUE(fs::exists(dump)) << log;
    // The command sets this variable to a folder the test never creates, so a client that looked
    // for it would have cause to complain.
    EXPECT_EQ(log.find("XDG_RUNTIME_DIR"), std::string::npos) << log;
}

// A windowed game writes --dump-state when its window closes (here by the
// signal a desktop sends at log-out).
TEST_F(RunFaults, AWindowedRunWritesTheDumpWhenItCloses) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dump = dir / "state.json";
    // HOME of its own: the window's sound client keeps its state there.
    const std::string cmd = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" HOME='" + (dir / "home").string() +
                            "' xvfb-run -a -s '-screen 0 640x360x24' "
                            "timeout --preserve-status -s TERM 4 '" + std::string(ARCHERY_BINARY) +
                            "' --width 640 --height 360 --dump-state '" + dump.string() + "' --save-dir '" +
                            (dir / "save").string() + "' >'" + (dir / "log.txt").string() + "' 2>&1";
    // After 4 seconds timeout sends TERM. Its --preserve-status passes on the game's own exit code
    // instead of 124, so a 0 below means the game closed in order after the signal.
    const int rc = std::system(cmd.c_str());
    std::ifstream in(dir / "log.txt");
    const std::string log((std::istreambuf_iterator<char>(in)), {});
    // Without a display a windowed run falls back to headless play, which would not test the
    // closing of a window.
    if (log.find("running headless instead") != std::string::npos) GTEST_SKIP() << "no X server could be started: " << log;
    EXPECT_EQ(rc, 0) << log;
    std::ifstream state(dump);
    // If no dump was written, the text is empty and the check below fails, so existence needs no
    // check of its own.
    const std::string text((std::istreambuf_iterator<char>(state)), {});
    EXPECT_NE(text.find("\"objects\""), std::string::npos) << log;
}

}  // namespace
