#include "app/Scenario.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace app {

using json = nlohmann::ordered_json;

namespace {
bool Fail(std::string& error, const std::string& path, const std::string& where, const std::string& what) {
    error = path + ": " + where + ": " + what;
    return false;
}
}  // namespace

bool LoadScenario(const std::string& path, Scenario& out, std::string& error) {
    std::ifstream in(path);
    if (!in) return Fail(error, path, "file", "cannot open");
    json j;
    try {
        j = json::parse(in);
    } catch (const json::parse_error& e) {
        return Fail(error, path, "file", std::string("not valid JSON: ") + e.what());
    }
    if (!j.is_object()) return Fail(error, path, "file", "expected a record");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k != "seed" && k != "scene" && k != "saveDir" && k != "frameTime" && k != "steps")
            return Fail(error, path, "field '" + k + "'", "unknown (expected seed, scene, saveDir, frameTime, steps)");
    }
    if (j.contains("seed")) {
        if (!j["seed"].is_number_unsigned()) return Fail(error, path, "field 'seed'", "expected a whole number >= 0");
        out.seed = j["seed"].get<uint64_t>();
    }
    if (j.contains("scene")) {
        if (!j["scene"].is_string()) return Fail(error, path, "field 'scene'", "expected text");
        out.scene = j["scene"].get<std::string>();
    }
    if (j.contains("saveDir")) {
        if (!j["saveDir"].is_string()) return Fail(error, path, "field 'saveDir'", "expected text");
        out.saveDir = j["saveDir"].get<std::string>();
    }
    if (j.contains("frameTime")) {
        if (!j["frameTime"].is_number() || j["frameTime"].get<double>() <= 0 || j["frameTime"].get<double>() > 1)
            return Fail(error, path, "field 'frameTime'", "expected seconds in (0, 1]");
        out.frameTime = j["frameTime"].get<float>();
    }
    if (!j.contains("steps")) return true;
    if (!j["steps"].is_array()) return Fail(error, path, "field 'steps'", "expected a list");
    size_t index = 0;
    for (const json& s : j["steps"]) {
        const std::string where = "steps[" + std::to_string(index++) + "]";
        if (!s.is_object() || s.size() != 1)
            return Fail(error, path, where, "expected one of {\"frames\": N}, {\"seconds\": S}, {\"touch\": {...}}, "
                                            "{\"dump\": FILE}, {\"log\": TEXT}, {\"loadScene\": NAME}");
        const std::string key = s.begin().key();
        const json& v = s.begin().value();
        ScenarioStep step;
        if (key == "frames") {
            if (!v.is_number_unsigned()) return Fail(error, path, where, "frames: expected a whole number >= 0");
            step.kind = ScenarioStep::Kind::Frames;
            step.frames = v.get<long long>();
        } else if (key == "seconds") {
            if (!v.is_number() || v.get<double>() < 0) return Fail(error, path, where, "seconds: expected a number >= 0");
            step.kind = ScenarioStep::Kind::Seconds;
            step.seconds = v.get<double>();
        } else if (key == "touch") {
            step.kind = ScenarioStep::Kind::Touch;
            if (!v.is_object() || !v.contains("phase") || !v.contains("position"))
                return Fail(error, path, where, "touch: expected {\"finger\": 0, \"phase\": \"Began\", \"position\": [x, y]}");
            if (v.contains("finger")) {
                if (!v["finger"].is_number_integer()) return Fail(error, path, where, "touch.finger: expected a whole number");
                step.touch.fingerId = v["finger"].get<int>();
            }
            if (!v["phase"].is_string() || !platform::ParseTouchPhase(v["phase"].get<std::string>(), step.touch.phase))
                return Fail(error, path, where, "touch.phase: expected Began, Moved, Stationary, Ended or Canceled");
            const json& p = v["position"];
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                return Fail(error, path, where, "touch.position: expected [x, y] in screen pixels");
            step.touch.position = {p[0].get<float>(), p[1].get<float>()};
        } else if (key == "dump" || key == "log" || key == "loadScene") {
            if (!v.is_string()) return Fail(error, path, where, key + ": expected text");
            step.kind = key == "dump" ? ScenarioStep::Kind::Dump
                        : key == "log" ? ScenarioStep::Kind::Log
                                       : ScenarioStep::Kind::LoadScene;
            step.text = v.get<std::string>();
        } else {
            return Fail(error, path, where, "unknown step '" + key + "'");
        }
        out.steps.push_back(std::move(step));
    }
    return true;
}

bool SaveScenario(const std::string& path, const Scenario& s, std::string& error) {
    json j = json::object();
    if (s.seed) j["seed"] = *s.seed;
    j["scene"] = s.scene;
    if (!s.saveDir.empty()) j["saveDir"] = s.saveDir;
    if (s.frameTime) j["frameTime"] = *s.frameTime;
    json steps = json::array();
    for (const ScenarioStep& st : s.steps) {
        switch (st.kind) {
            case ScenarioStep::Kind::Frames: steps.push_back({{"frames", st.frames}}); break;
            case ScenarioStep::Kind::Seconds: steps.push_back({{"seconds", st.seconds}}); break;
            case ScenarioStep::Kind::Touch:
                steps.push_back({{"touch",
                                  {{"finger", st.touch.fingerId},
                                   {"phase", platform::ToString(st.touch.phase)},
                                   {"position", {st.touch.position.x, st.touch.position.y}}}}});
                break;
            case ScenarioStep::Kind::Dump: steps.push_back({{"dump", st.text}}); break;
            case ScenarioStep::Kind::Log: steps.push_back({{"log", st.text}}); break;
            case ScenarioStep::Kind::LoadScene: steps.push_back({{"loadScene", st.text}}); break;
        }
    }
    j["steps"] = steps;
    std::ofstream out(path);
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    out << j.dump(2) << "\n";
    return static_cast<bool>(out);
}

}  // namespace app
