/*
 * Reads the advertising settings in two layers. Load finds the file in the data folder and hands
 * its text to Parse, which requires a JSON record and lets Fields copy the known values over the
 * defaults while collecting messages. A false result does not by itself mean that the output is
 * untouched: after a bad field it holds the good fields and defaults for the rest.
 */
#include "platform/ads/AdSettings.h"

#include "platform/data/DataDir.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace platform {

namespace {
using json = nlohmann::json;

// Returns false in every case, so a caller can report and leave in one statement. A bad loadDelay
// gives "settings/ads.json: field 'loadDelay': expected seconds from 0 to 600"; an empty field
// name puts "file" in place of the field.
bool Fail(std::string& error, const std::string& field, const std::string& what) {
    error = std::string(AdSettings::kFile) + ": " + (field.empty() ? std::string("file") : "field '" + field + "'") + ": " + what;
    return false;
}

// Field by field: a bad field keeps its default and adds its message; the file's other fields still count.
class Fields {
public:
    explicit Fields(const json& j) : j_(j) {}
    // As in the other readers, an absent key is no error and leaves the value as it came in.
    void Text(const char* field, std::string& out) {
        if (!j_.contains(field)) return;
        if (j_[field].is_string()) out = j_[field].get<std::string>();
        else Bad(field, "expected text");
    }
    void Seconds(const char* field, float& out) {
        if (!j_.contains(field)) return;
        const json& v = j_[field];
        // The type is tested first, so the conversions run only on a number. Both ends are
        // accepted: 0 and 600 pass, while -1 and 601 are reported.
        if (v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= 0 && v.get<double>() <= 600)
            out = v.get<float>();
        else Bad(field, "expected seconds from 0 to 600");
    }
    void Flag(const char* field, bool& out) {
        if (!j_.contains(field)) return;
        if (j_[field].is_boolean()) out = j_[field].get<bool>();
        else Bad(field, "expected true or false");
    }
    void Number(const char* field, double& out) {
        if (!j_.contains(field)) return;
        const json& v = j_[field];
        if (v.is_number() && std::isfinite(v.get<double>())) out = v.get<double>();
        else Bad(field, "expected a finite number");
    }
    void Bad(const std::string& field, const std::string& what) {
        std::string one;
        Fail(one, field, what);
        errors_ += (errors_.empty() ? "" : "; ") + one;
    }
    const std::string& errors() const { return errors_; }

private:
    // A reference, not a copy: the parsed document must outlive this object, as the local one in
    // Parse does.
    const json& j_;
    std::string errors_;
};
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
    Fields f(j);
    for (auto& [key, value] : j.items()) {
        (void)value;
        // An unknown key is reported but stops nothing. "comments" is on the list yet is not read
        // below, so it may hold a value of any type.
        if (std::find(std::begin(known), std::end(known), key) == std::end(known)) f.Bad(key, "unknown");
    }
    // Starts from the defaults and not from the caller's record, so a key absent from the text
    // does not keep an earlier value.
    AdSettings s;
    f.Text("applicationId", s.applicationId);
    f.Text("rewardedUnitAndroid", s.rewardedUnitAndroid);
    f.Text("rewardedUnitIOS", s.rewardedUnitIOS);
    f.Text("failMessage", s.failMessage);
    f.Text("rewardType", s.rewardType);
    f.Seconds("loadDelay", s.loadDelay);
    f.Seconds("videoLength", s.videoLength);
    f.Flag("failLoads", s.failLoads);
    f.Number("rewardAmount", s.rewardAmount);
    // One mistyped figure must not take the ad units with it (videos would then never load).
    out = s;
    error = f.errors();
    return error.empty();
}

bool AdSettings::Load(AdSettings& out, std::string& error) {
    std::string path;
    if (!data::DataDir::Resolve(data::DataDir::Path(), kFile, path, error)) return false;
    std::error_code ec;
    // This overload reports through ec instead of throwing; a query that fails returns false and
    // so also gives the defaults.
    if (!std::filesystem::exists(path, ec)) {
        out = AdSettings{};
        return true;
    }
    std::string text;
    // error is both the text and the target here. Fail builds the whole new string before
    // assigning it, so the read message survives at its end.
    if (!data::DataDir::ReadFile(path, text, error)) return Fail(error, "", error);
    return Parse(text, out, error);
}

}  // namespace platform
