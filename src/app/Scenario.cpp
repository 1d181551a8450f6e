/*
 * Turns a JSON scenario file into a list of steps and writes such a list back. Loading is strict:
 * unknown fields, wrong types and values out of range are refused with a message that names the
 * file and the place, so a mistake shows before the run starts. Saving uses the same keys and
 * leaves out unset fields, so what it writes can be loaded again. The two functions must change
 * together: a step kind added to one needs its counterpart in the other.
 */
#include "app/Scenario.h"

#include "platform/data/DataDir.h"
#include "platform/data/Node.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace app {

using json = nlohmann::ordered_json;
using platform::data::DataDir;
using platform::data::Document;
using platform::data::Node;

namespace {
// Returns false in every case, so a check can build its message and leave the loader in one
// statement.
bool Fail(std::string& error, const std::string& path, const std::string& where, const std::string& what) {
    error = path + ": " + where + ": " + what;
    return false;
}
}  // namespace

// Fields missing from the file keep the value `out` came with, and steps are added to those
// already there, so callers pass a fresh Scenario. After a failure `out` may hold the part read
// before the fault.
bool LoadScenario(const std::string& path, Scenario& out, std::string& error) {
    // Regular files of a bounded size only: a pipe or a device would never end.
    std::string text;
    if (!DataDir::ReadFile(path, text, error)) return false;  // the message names the file
    Document doc;
    std::string parseError;
    if (!doc.Parse(text, parseError)) return Fail(error, path, "file", "not valid JSON: " + parseError);
    const Node j = doc.Root();
    if (!j.IsObject()) return Fail(error, path, "file", "expected a record");
    // A misspelt field would otherwise be skipped without a word, and the run would go on with a
    // default value.
    for (const std::string& k : j.Keys()) {
        if (k != "seed" && k != "scene" && k != "saveDir" && k != "frameTime" && k != "steps")
            return Fail(error, path, "field '" + k + "'", "unknown (expected seed, scene, saveDir, frameTime, steps)");
    }
    if (const Node n = j.Get("seed"); n.Valid()) {
        uint64_t seed = 0;
        if (!n.ToUnsigned(seed)) return Fail(error, path, "field 'seed'", "expected a whole number 0..2^64-1");
        out.seed = seed;
    }
    if (const Node n = j.Get("scene"); n.Valid()) {
        if (!n.IsString()) return Fail(error, path, "field 'scene'", "expected text");
        out.scene = n.AsString();
    }
    if (const Node n = j.Get("saveDir"); n.Valid()) {
        if (!n.IsString()) return Fail(error, path, "field 'saveDir'", "expected text");
        out.saveDir = n.AsString();
        // An empty folder would mean the default one: the script would play on the player's own save.
        if (out.saveDir.empty()) return Fail(error, path, "field 'saveDir'", "expected a folder, found an empty path");
    }
    if (const Node n = j.Get("frameTime"); n.Valid()) {
        // As --frame-time: a step too small to be a float would divide by zero.
        if (!n.IsNumber() || !(n.AsNumber() >= 0.0001 && n.AsNumber() <= 1))
            return Fail(error, path, "field 'frameTime'", "expected seconds in 0.0001..1");
        out.frameTime = static_cast<float>(n.AsNumber());
    }
    const Node steps = j.Get("steps");
    // A scenario without steps is valid: it only sets up the run.
    if (!steps.Valid()) return true;
    if (!steps.IsArray()) return Fail(error, path, "field 'steps'", "expected a list");
    for (size_t index = 0; index < steps.Size(); ++index) {
        const Node s = steps.At(index);
        const std::string where = "steps[" + std::to_string(index) + "]";
        // Exactly one key for each step, so the order of actions is the order of the list. For
        // example, {"frames": 1, "log": "x"} has two keys and is refused, since it would not say
        // which comes first.
        if (!s.IsObject() || s.Size() != 1)
            return Fail(error, path, where, "expected one of {\"frames\": N}, {\"seconds\": S}, {\"touch\": {...}}, "
                                            "{\"dump\": FILE}, {\"log\": TEXT}, {\"loadScene\": NAME}");
        const std::string key = s.Keys().front();
        const Node v = s.Get(key);
        ScenarioStep step;
        if (key == "frames") {
            long long frames = -1;
            // Both ends are allowed: a step of 0 frames is accepted and runs nothing.
            if (!v.ToInteger(frames) || frames < 0 || frames > kMaxStepFrames)
                return Fail(error, path, where,
                            "frames: expected a whole number 0.." + std::to_string(kMaxStepFrames) + ", found " + v.NumberText());
            step.kind = ScenarioStep::Kind::Frames;
            step.frames = frames;
        } else if (key == "seconds") {
            // The range test is negated as a whole so that a NaN fails it too; testing for below 0
            // or above the limit would let one through.
            if (!v.IsNumber() || !(v.AsNumber() >= 0 && v.AsNumber() <= kMaxStepSeconds))
                return Fail(error, path, where,
                            "seconds: expected a number 0.." + std::to_string(static_cast<long long>(kMaxStepSeconds)) +
                                ", found " + v.NumberText());
            step.kind = ScenarioStep::Kind::Seconds;
            step.seconds = v.AsNumber();
        } else if (key == "touch") {
            step.kind = ScenarioStep::Kind::Touch;
            if (!v.IsObject() || !v.Has("phase") || !v.Has("position"))
                return Fail(error, path, where, "touch: expected {\"finger\": 0, \"phase\": \"Began\", \"position\": [x, y]}");
            // Optional keys are easy to misspell: "fingr" would otherwise leave the finger at its
            // default unnoticed.
            for (const std::string& k : v.Keys())
                if (k != "finger" && k != "phase" && k != "position")
                    return Fail(error, path, where, "touch." + k + ": unknown (expected finger, phase, position)");
            // The finger may be left out; the step then keeps the default of its Touch.
            if (const Node f = v.Get("finger"); f.Valid()) {
                long long finger = -1;
                if (!f.ToInteger(finger) || finger < 0 || finger > kMaxFinger)
                    return Fail(error, path, where, "touch.finger: expected a whole number 0.." + std::to_string(kMaxFinger));
                step.touch.fingerId = static_cast<int>(finger);
            }
            const Node phase = v.Get("phase");
            // The parser writes the phase straight into the step, which is dropped if the name is
            // not known.
            if (!phase.IsString() || !platform::ParseTouchPhase(phase.AsString(), step.touch.phase))
                return Fail(error, path, where, "touch.phase: expected Began, Moved, Stationary, Ended or Canceled");
            const Node p = v.Get("position");
            // The size is tested before the elements are read, and each number must fit a float
            // because the casts below are undefined for a double outside its range.
            if (!p.IsArray() || p.Size() != 2 || !p.At(0).FitsFloat() || !p.At(1).FitsFloat())
                return Fail(error, path, where, "touch.position: expected [x, y] in screen pixels");
            step.touch.position = {static_cast<float>(p.At(0).AsNumber()), static_cast<float>(p.At(1).AsNumber())};
        } else if (key == "dump" || key == "log" || key == "loadScene") {
            if (!v.IsString()) return Fail(error, path, where, key + ": expected text");
            // These three kinds share the text field. Its content is not judged here; the names of
            // scenes to load are checked in LoadScriptPlan.
            step.kind = key == "dump" ? ScenarioStep::Kind::Dump
                        : key == "log" ? ScenarioStep::Kind::Log
                                       : ScenarioStep::Kind::LoadScene;
            step.text = v.AsString();
        } else {
            return Fail(error, path, where, "unknown step '" + key + "'");
        }
        // Reached only by a step that passed its checks, so the list never holds a half-read one.
        out.steps.push_back(std::move(step));
    }
    return true;
}

bool SaveScenario(const std::string& path, const Scenario& s, std::string& error) {
    json j = json::object();
    // An unset seed is left out rather than written as some number, so that it is still unset
    // after loading and the command line's seed can apply.
    if (s.seed) j["seed"] = *s.seed;
    j["scene"] = s.scene;
    // LoadScenario refuses an empty folder, so writing one would make a file that cannot be
    // loaded.
    if (!s.saveDir.empty()) j["saveDir"] = s.saveDir;
    // The float widens to a JSON double without loss, so a replay can get back the same frame
    // time.
    if (s.frameTime) j["frameTime"] = *s.frameTime;
    json steps = json::array();
    for (const ScenarioStep& st : s.steps) {
        // The braces decide the JSON shape: a list of pairs that each start with a string becomes
        // a record, while the two plain numbers of a position become a list. A touch thus comes
        // out as {"touch": {"finger": 0, "phase": "Began", "position": [640.0, 360.0]}}.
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
    // Opening a stream does not create folders, so the one in the path must be there already.
    std::ofstream out(path);
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    out << j.dump(2) << "\n";
    return static_cast<bool>(out);
}

}  // namespace app
