/*
 * Turns JSON text into layer names, a per-layer collision bit mask, gravity and a solver iteration
 * count. Load resolves the path, falls back to defaults when nothing exists there, and otherwise
 * hands the text to Parse. Parse checks the record's keys, then its sections in a fixed order:
 * layers come before ignore, because the ignore pairs look their names up in the table just
 * filled. Everything is gathered in a local object, so a rejected text leaves the caller's
 * settings as they were.
 */
#include "platform/physics/PhysicsSettings.h"

#include "platform/data/DataDir.h"

#include <nlohmann/json.hpp>

#include <cfloat>
#include <cmath>
#include <filesystem>

namespace platform {

namespace {
using json = nlohmann::json;

// Returns false in every case, so a caller can set the message and leave in one statement. An
// empty field blames the file as a whole; otherwise the text reads like "settings/physics.json:
// field 'gravity': expected [x, y, z]".
bool Fail(std::string& error, const std::string& file, const std::string& field, const std::string& what) {
    error = file + ": " + (field.empty() ? std::string("file") : "field '" + field + "'") + ": " + what;
    return false;
}

std::string Known(const PhysicsSettings& s) {
    std::string out;
    for (int i = 0; i < PhysicsSettings::kLayers; ++i)
        if (!s.layerNames[i].empty()) out += (out.empty() ? "" : ", ") + s.layerNames[i];
    return out;
}
}  // namespace

PhysicsSettings::PhysicsSettings() {
    // All pairs start out colliding; Parse only ever clears bits.
    collides.fill(0xFFFFFFFFu);
    layerNames[0] = "Default";
    layerNames[2] = "IgnoreRaycast";
}

int PhysicsSettings::Layer(const std::string& name) const {
    // Unnamed slots hold empty strings, so without this test an empty name would match the first
    // of them, layer 1 in the defaults.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayers; ++i)
        if (layerNames[i] == name) return i;
    return -1;
}

bool PhysicsSettings::Parse(const std::string& text, const std::string& file, PhysicsSettings& out, std::string& error) {
    // The parser would stop at a NUL as if the text ended there.
    if (text.find('\0') != std::string::npos) return Fail(error, file, "", "not valid JSON: it holds a NUL byte");
    json j;
    try {
        j = json::parse(text);
    } catch (const json::exception& e) {
        return Fail(error, file, "", std::string("not valid JSON: ") + e.what());
    }
    if (!j.is_object()) return Fail(error, file, "", "expected a record {\"layers\": ..., \"ignore\": ..., \"gravity\": ...}");
    // An unknown key is an error, so a misspelt one cannot silently leave its default in force.
    for (auto& [key, value] : j.items()) {
        (void)value;
        if (key != "comments" && key != "gravity" && key != "solverIterations" && key != "layers" && key != "ignore")
            return Fail(error, file, key, "unknown (expected comments, gravity, solverIterations, layers, ignore)");
    }

    // Starts from the defaults, which stay for each key the text leaves out.
    PhysicsSettings s;
    if (j.contains("comments")) {
        const json& c = j["comments"];
        bool ok = c.is_string() || c.is_array();
        if (c.is_array())
            for (const json& line : c) ok = ok && line.is_string();
        if (!ok) return Fail(error, file, "comments", "expected text or a list of texts");
    }
    if (j.contains("gravity")) {
        const json& g = j["gravity"];
        if (!g.is_array() || g.size() != 3) return Fail(error, file, "gravity", "expected [x, y, z]");
        for (size_t i = 0; i < 3; ++i) {
            // Gravity is a float: -1e39 is finite as a double but infinite once stored.
            if (!g[i].is_number() || !std::isfinite(g[i].get<double>()) ||
                std::fabs(g[i].get<double>()) > static_cast<double>(FLT_MAX))
                return Fail(error, file, "gravity[" + std::to_string(i) + "]", "expected a finite number");
            s.gravity[static_cast<int>(i)] = g[i].get<float>();
        }
    }
    if (j.contains("solverIterations")) {
        const json& n = j["solverIterations"];
        // The type is tested first, as get would throw on a string. A value such as 10.0 is stored
        // as a floating-point number and is refused too.
        if (!n.is_number_integer() || n.get<long long>() < 1 || n.get<long long>() > kMaxSolverIterations)
            return Fail(error, file, "solverIterations", "expected a whole number 1.." + std::to_string(kMaxSolverIterations));
        s.solverIterations = static_cast<int>(n.get<long long>());
    }
    if (j.contains("layers")) {
        const json& layers = j["layers"];
        if (!layers.is_object()) return Fail(error, file, "layers", "expected a record of layer names to numbers {\"Default\": 0}");
        // A layers record replaces the default names rather than adding to them: after {"Player":
        // 3}, "Default" is unknown to the ignore list.
        s.layerNames.fill("");
        for (auto& [name, index] : layers.items()) {
            const std::string field = "layers." + name;
            if (name.empty() || name == "*") return Fail(error, file, field, "a layer name is not empty and not \"*\"");
            if (!index.is_number_integer()) return Fail(error, file, field, "expected a layer number 0..31");
            const long long i = index.get<long long>();
            if (i < 0 || i >= kLayers) return Fail(error, file, field, "a layer is 0..31, found " + std::to_string(i));
            if (!s.layerNames[i].empty())
                return Fail(error, file, field, "layer " + std::to_string(i) + " is already named \"" + s.layerNames[i] + "\"");
            s.layerNames[i] = name;
        }
    }
    if (j.contains("ignore")) {
        const json& pairs = j["ignore"];
        if (!pairs.is_array()) return Fail(error, file, "ignore", "expected a list of layer pairs [[\"A\", \"B\"], ...]");
        for (size_t p = 0; p < pairs.size(); ++p) {
            const std::string field = "ignore[" + std::to_string(p) + "]";
            const json& pair = pairs[p];
            if (!pair.is_array() || pair.size() != 2) return Fail(error, file, field, "expected a pair of layer names [\"A\", \"B\"]");
            uint32_t masks[2];
            for (size_t k = 0; k < 2; ++k) {
                const std::string f = field + "[" + std::to_string(k) + "]";
                if (!pair[k].is_string()) return Fail(error, file, f, "expected a layer name or \"*\"");
                const std::string name = pair[k].get<std::string>();
                if (name == "*") {
                    masks[k] = 0xFFFFFFFFu;
                    continue;
                }
                const int layer = s.Layer(name);
                if (layer < 0) return Fail(error, file, f, "unknown layer \"" + name + "\" (known: " + Known(s) + ")");
                masks[k] = 1u << layer;
            }
            // Clears both directions to keep the table symmetric. With A = 3 and B = 5 the masks
            // are 0x8 and 0x20: row 3 loses bit 5 and row 5 loses bit 3. For ["*", "A"] every row
            // loses bit 3 and row 3 becomes 0. Naming one layer twice stops it colliding with
            // itself.
            for (int a = 0; a < kLayers; ++a) {
                if (masks[0] & (1u << a)) s.collides[a] &= ~masks[1];
                if (masks[1] & (1u << a)) s.collides[a] &= ~masks[0];
            }
        }
    }
    out = s;
    return true;
}

bool PhysicsSettings::Load(PhysicsSettings& out, std::string& error) {
    std::string path;
    if (!data::DataDir::Resolve(data::DataDir::Path(), kFile, path, error)) return false;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        // Overwrites whatever the caller held, so values from an earlier load do not linger.
        out = PhysicsSettings{};
        return true;
    }
    std::string text;
    // Here error is both the source and the target: Fail builds the whole new string before
    // assigning it, so the reader's message survives inside it.
    if (!data::DataDir::ReadFile(path, text, error)) return Fail(error, kFile, "", error);
    return Parse(text, kFile, out, error);
}

}  // namespace platform
