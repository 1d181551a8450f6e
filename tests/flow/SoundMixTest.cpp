// The game's own clips, as a player hears them: every clip in data/sounds is
// played by something, none is silent or clipped or drags on, and the mix
// lets the shot and the hit stand out over everything else, the music well
// under them. "Heard" is the loudest 50 ms RMS at the volume the game plays
// the clip at (scripts/sound-levels prints the same figures).
#include "flow/SoundController.h"
#include "platform/audio/WavReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using game::SoundController;

namespace {

const fs::path kData = ARCHERY_SOURCE_DATA;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Level {
    double seconds = 0;
    double peakDb = 0;
    double loudestDb = -200;  // the loudest 50 ms window's RMS
};

Level Measure(const fs::path& wav) {
    platform::audio::WavData data;
    std::string error;
    EXPECT_TRUE(platform::audio::ReadWav(ReadFile(wav), data, error)) << wav << ": " << error;
    Level out;
    if (data.samples.empty() || data.frequency <= 0) return out;
    const size_t n = data.samples.size() / static_cast<size_t>(std::max(1, data.channels));
    out.seconds = static_cast<double>(n) / data.frequency;
    const size_t window = static_cast<size_t>(data.frequency * 0.05);
    double peak = 0, sum = 0;
    std::vector<double> squares;
    for (size_t i = 0; i < n; ++i) {
        const double s = data.samples[i * static_cast<size_t>(data.channels)] / 32768.0;
        peak = std::max(peak, std::fabs(s));
        squares.push_back(s * s);
    }
    for (size_t i = 0; i < n; ++i) {
        sum += squares[i];
        if (i >= window) sum -= squares[i - window];
        const double rms = std::sqrt(std::max(0.0, sum) / static_cast<double>(std::min(i + 1, window)));
        if (i + 1 >= std::min(window, n)) out.loudestDb = std::max(out.loudestDb, 20 * std::log10(rms + 1e-12));
    }
    out.peakDb = 20 * std::log10(peak + 1e-12);
    return out;
}

// Every "@sounds/NAME.wav" the data names, by the field that names it (alone or in a list).
std::multimap<std::string, std::string> ClipsByField() {
    std::multimap<std::string, std::string> out;
    const std::regex field(R"re("(\w+)"\s*:\s*("@sounds/[\w-]+\.wav"|\[\s*"@sounds/[^\]]*\]))re");
    const std::regex clip(R"re("@sounds/([\w-]+)\.wav")re");
    for (const auto& entry : fs::recursive_directory_iterator(kData)) {
        if (entry.path().extension() != ".json") continue;
        const std::string text = ReadFile(entry.path());
        for (std::sregex_iterator f(text.begin(), text.end(), field), end; f != end; ++f) {
            const std::string value = (*f)[2];
            for (std::sregex_iterator c(value.begin(), value.end(), clip); c != end; ++c) out.emplace((*f)[1], (*c)[1]);
        }
    }
    return out;
}

std::set<std::string> ClipsOf(const std::multimap<std::string, std::string>& clips, const std::string& fieldName) {
    std::set<std::string> names;
    for (auto [it, end] = clips.equal_range(fieldName); it != end; ++it) names.insert(it->second);
    return names;
}

TEST(SoundMix, EveryClipIsPlayedHeardAndShortAndTheShotAndTheHitStandOut) {
    const auto clips = ClipsByField();
    std::set<std::string> named;
    for (const auto& [field, clip] : clips) named.insert(clip);

    const std::set<std::string> shots = ClipsOf(clips, "ArrowFly"), hits = ClipsOf(clips, "ArrowHit");
    ASSERT_EQ(shots.size(), 1u);
    ASSERT_EQ(hits.size(), 1u);
    const std::string shot = *shots.begin(), hit = *hits.begin();
    const std::set<std::string> music = ClipsOf(clips, "sceneMusic");
    const std::set<std::string> pains = ClipsOf(clips, "Pains"), deaths = ClipsOf(clips, "Deads");
    ASSERT_FALSE(music.empty());
    ASSERT_FALSE(pains.empty());
    ASSERT_FALSE(deaths.empty());
    // The facade plays these lists quieter; everything else at full volume (the loudest it can be heard).
    auto volume = [&](const std::string& name) {
        return pains.count(name) ? SoundController::kPainVolume : deaths.count(name) ? SoundController::kDeadVolume : 1.f;
    };

    std::map<std::string, double> heard;
    for (const auto& entry : fs::directory_iterator(kData / "sounds")) {
        if (entry.path().extension() != ".wav") continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        EXPECT_TRUE(named.count(name)) << "no scene or template plays it";
        const Level level = Measure(entry.path());
        EXPECT_LT(level.peakDb, -0.1) << "clipped";
        EXPECT_GT(level.loudestDb, -30) << "too quiet to hear";
        if (!music.count(name)) {
            EXPECT_LE(level.seconds, 3) << "an effect that drags on";
        }
        heard[name] = level.loudestDb + 20 * std::log10(volume(name));
    }
    ASSERT_TRUE(heard.count(shot) && heard.count(hit));
    for (const auto& [name, db] : heard) {
        if (name == shot || name == hit) continue;
        EXPECT_LT(db, heard[shot] - 1) << name << " drowns the shot";
        EXPECT_LT(db, heard[hit] - 1) << name << " drowns the hit";
        if (music.count(name)) {
            EXPECT_LT(db, heard[shot] - 10) << name << ": the music sits well under the shot";
        }
    }
}

}  // namespace
