#include "platform/ads/AdSettings.h"

#include "platform/data/DataDir.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace platform {

namespace {
using json = nlohmann::json;

bool Fail(std::string& error, const std::string& field, const std::string& what) {
    error = std::string(AdSettings::kFile) + ": " + (field.empty() ? std::string("file") : "field '" + field + "'") + ": " + what;
    return false;
}

bool Text(const json& j, const char* field, std::string& out, std::string& error) {
    if (!j.contains(field)) return true;
    if (!j[field].is_string()) return Fail(error, field, "expected text");
    out = j[field].get<std::string>();
    return true;
}

bool Seconds(const json& j, const char* field, float& out, std::string& error) {
    if (!j.contains(field)) return true;
    const json& v = j[field];
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 || v.get<double>() > 600)
        return Fail(error, field, "expected seconds from 0 to 600");
    out = v.get<float>();
    return true;
}
}  // namespace

bool AdSettings::Parse(const std::string& text, AdSettings& out, std::string& error) {
    json j;
    try {
        j = json::parse(text);
    } catch (const json::exception& e) {
        return Fail(error, "", std::string("not valid JSON: ") + e.what());
    }
    if (!j.is_object()) return Fail(error, "", "expected a record");
    static const char* const known[] = {"comments",   "applicationId", "rewardedUnitAndroid", "rewardedUnitIOS",
                                        "loadDelay",  "failLoads",     "failMessage",         "videoLength",
                                        "rewardType", "rewardAmount"};
    for (auto& [key, value] : j.items()) {
        (void)value;
        if (std::find(std::begin(known), std::end(known), key) == std::end(known)) return Fail(error, key, "unknown");
    }
    AdSettings s;
    if (!Text(j, "applicationId", s.applicationId, error) || !Text(j, "rewardedUnitAndroid", s.rewardedUnitAndroid, error) ||
        !Text(j, "rewardedUnitIOS", s.rewardedUnitIOS, error) || !Text(j, "failMessage", s.failMessage, error) ||
        !Text(j, "rewardType", s.rewardType, error) || !Seconds(j, "loadDelay", s.loadDelay, error) ||
        !Seconds(j, "videoLength", s.videoLength, error))
        return false;
    if (j.contains("failLoads")) {
        if (!j["failLoads"].is_boolean()) return Fail(error, "failLoads", "expected true or false");
        s.failLoads = j["failLoads"].get<bool>();
    }
    if (j.contains("rewardAmount")) {
        const json& v = j["rewardAmount"];
        if (!v.is_number() || !std::isfinite(v.get<double>())) return Fail(error, "rewardAmount", "expected a finite number");
        s.rewardAmount = v.get<double>();
    }
    out = s;
    return true;
}

bool AdSettings::Load(AdSettings& out, std::string& error) {
    std::string path;
    if (!data::DataDir::Resolve(data::DataDir::Path(), kFile, path, error)) return false;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        out = AdSettings{};
        return true;
    }
    std::string text;
    if (!data::DataDir::ReadFile(path, text, error)) return Fail(error, "", error);
    return Parse(text, out, error);
}

}  // namespace platform
