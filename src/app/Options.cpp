#include "app/Options.h"

#include "app/ExitCode.h"
#include "platform/scene/Application.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <utility>

namespace app {

namespace {
// A whole number that fits T (none below 0), written out in full: `expected` names it in the error.
template <class T>
CLI::Validator WholeNumber(std::string expected, std::string name) {
    return CLI::Validator(
        [expected](std::string& text) -> std::string {
            T n{};
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
            bool ok = ec == std::errc() && end == text.data() + text.size();
            if constexpr (std::is_signed_v<T>) ok = ok && n >= 0;
            return ok ? std::string() : "expected " + expected + ", found \"" + text + "\"";
        },
        std::move(name));
}
}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, RunOptions& o) {
    CLI::App cli{"Archery Arena: a 3D archery action game.\n"
                 "With no options it opens a window and plays; --headless runs without a display."};
    cli.set_help_flag("-h,--help", "Print this help and exit");
    cli.add_flag("--headless", o.headless, "Run without a window (tests, scripted runs, CI)");
    cli.add_option("--scene", o.scene, "Scene to start in (a file under data/scenes/)")->capture_default_str();
    // Its own check: CLI11's NonNegativeNumber names the double range, 300 digits long.
    const CLI::Validator wholeFrames = WholeNumber<long long>("a whole number of frames, 0 or more", "FRAMES");
    cli.add_option("--frames", o.frames,
                   "Headless: frames to run; with --script: the frame the run ends at (cut short, or played on past the last step); with --screenshot: the frame to render")
        ->check(wholeFrames);
    // An empty folder would fall back to the default one: a script whose variable is unset would play on
    // the player's own save.
    const CLI::Validator folder(
        [](std::string& text) -> std::string { return text.empty() ? "expected a folder, found an empty path" : ""; },
        "DIR");
    // CLI11 reads "-1" or a number past 64 bits into the largest seed without a word.
    const CLI::Validator wholeSeed = WholeNumber<uint64_t>("a whole number from 0 to 18446744073709551615", "SEED");
    cli.add_option("--seed", o.seed, "Seed of the run's random sequence (windowed play without it: a fresh one)")
        ->check(wholeSeed)
        ->capture_default_str();
    cli.add_option("--data-dir", o.dataDir, "Data folder (default: data/ next to the binary)")
        ->check(folder)
        ->check([](const std::string& dir) -> std::string {
            if (dir.find("://") == std::string::npos) return "";
            return "the data folder is a local folder; give an http(s) address for the fetched files with --data-url";
        });
    cli.add_option("--data-url", o.dataUrl,
                   "Fetch the language files from this http(s) address (GET requests) instead of the data folder")
        ->check([](const std::string& url) -> std::string {
            if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) return "";
            return "an http:// or https:// address";
        });
    cli.add_option("--save-dir", o.saveDir,
                   "Save folder (default: $XDG_DATA_HOME/archery-arena, else ~/.local/share/archery-arena)")
        ->check(folder);
    // A missing scenario is reported by its loader: bad data (exit 2), like a missing scene.
    // An empty file name would read as the option not given: a screenshot run would open the game's window.
    const CLI::Validator file(
        [](std::string& text) -> std::string { return text.empty() ? "expected a file, found an empty path" : ""; },
        "FILE");
    cli.add_option("--script", o.script, "Run a scenario file headless (see docs/scripted-runs.md)")->check(file);
    cli.add_option("--dump-state", o.dumpState, "Write every object and component as JSON when the run ends")->check(file);
    cli.add_option("--screenshot", o.screenshot, "Render frame --frames to this PNG file and exit")->check(file);
    cli.add_option("--record", o.record,
                   "Record this windowed session's touches as a scenario file (with --autoplay --headless: the first run's)")
        ->check(file);
    cli.add_option("--language", o.language,
                   "Language of the texts at the first launch, in place of the system locale (ru, ru_RU.UTF-8, Russian); "
                   "later launches keep the one chosen then")
        ->check([](const std::string& value) -> std::string {
            // A typo would be stored as English for good; only what a system could name is taken.
            if (platform::Application::LanguageOf(value) != "Unknown") return "";
            return "expected a language or a locale, such as ru, ru_RU.UTF-8, Russian, en or English; found \"" + value + "\"";
        });
    // A range check lets "nan" through (it compares neither below nor above).
    const CLI::Validator finite(
        [](std::string& text) -> std::string {
            // strtod, not from_chars: the browser build's library has no floating-point from_chars.
            char* end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v))
                return "expected a number, found \"" + text + "\"";
            return {};
        },
        "NUMBER");
    cli.add_option("--frame-time", o.frameTime, "Headless frame time in seconds")
        ->check(finite)
        ->check(CLI::Range(0.0001f, 1.0f))
        ->capture_default_str();
    cli.add_option("--width", o.width, "Screen width in pixels")->check(CLI::Range(16, 16384))->capture_default_str();
    cli.add_option("--height", o.height, "Screen height in pixels")->check(CLI::Range(16, 16384))->capture_default_str();
    cli.add_option("--autoplay", o.autoplay,
                   "The bot plays from the start-up screen on, at this skill: novice, expert, or idle (never shoots) "
                   "(a window to watch, or --headless to measure)")
        ->check(CLI::IsMember({"novice", "expert", "idle"}));
    cli.add_option("--runs", o.runs, "Autoplay: runs to play headless, run i with seed --seed + i")
        ->check(CLI::Range(1, 100000))
        ->capture_default_str();
    cli.add_option("--csv", o.csv, "Autoplay: the file of one row per stage played (default autoplay-SKILL.csv)")
        ->check(file);
    cli.add_option("--max-minutes", o.maxMinutes, "Autoplay: game minutes after which a run stops")
        ->check(finite)
        ->check(CLI::Range(0.1, 100000.0))
        ->capture_default_str();
    CLI::App* save = cli.add_subcommand("save", "Inspect the saved record");
    CLI::App* show = save->add_subcommand("show", "Print the saved tables decoded, one key a line");
    save->require_subcommand(1);
    // `archery save show --save-dir DIR`: the main options may follow the subcommands.
    save->fallthrough();
    show->fallthrough();
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? kExitDone : kExitUsage;
    }
    o.saveShow = show->parsed();
    if (cli.count("--seed")) o.seedGiven = true;
    // Options that would be ignored without a word are refused, so a run never does something else than asked.
    auto refuse = [](const char* message) {
        std::fprintf(stderr, "error: %s\n", message);
        return kExitUsage;
    };
    if (o.autoplay.empty() && (cli.count("--runs") || cli.count("--csv") || cli.count("--max-minutes")))
        return refuse("--runs, --csv and --max-minutes are the bot's; they go with --autoplay");
    if (!o.autoplay.empty() && !o.screenshot.empty())
        return refuse("--autoplay plays by itself; it cannot go with --screenshot (use --record, then --script)");
    if (!o.autoplay.empty() && cli.count("--scene"))
        return refuse("--autoplay starts at the start-up screen, as a person does; it cannot go with --scene");
    return std::nullopt;
}

}  // namespace app
