/*
 * Turns the JSON text of an animation controller into an AnimatorController whose parts refer to
 * each other by index, or into one message about the first problem found. Read takes parameters,
 * clips, states and transitions in that order, each looking up names among those already read. A
 * failed check throws Fault from Reader::Fail, which drops the half-built controller and ends in
 * Parse. Animator indexes and searches the result without checking it again, so loosening a rule
 * here means going through the playback code as well.
 */
#include "platform/anim/AnimatorController.h"

#include "platform/data/DataDir.h"
#include "platform/data/Node.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace platform {

using data::Node;

int AnimatorController::FindState(const std::string& name) const {
    // A plain search that gives the first match or -1. The reader refuses a second state,
    // parameter or clip of the same name, so in a parsed controller the first match is the only
    // one.
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}
int AnimatorController::FindParameter(const std::string& name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}
int AnimatorController::FindClip(const std::string& name) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {

// Thrown inside the reader only; Parse turns it into the one message.
struct Fault {
    std::string message;
};

// Walks the document keeping the field path ("states[2].clip") for messages.
class Reader {
public:
    explicit Reader(std::string file) : file_(std::move(file)) {}

    // Joins the open scopes into the field path. Names get a dot before them and list positions do
    // not, so "transitions", "[0]", "conditions", "[1]" read as transitions[0].conditions[1]. At
    // the top of the document there is no path and the message holds only the file and the text.
    [[noreturn]] void Fail(const std::string& what) const {
        std::string path;
        for (const std::string& p : path_) {
            if (!path.empty() && p[0] != '[') path += '.';
            path += p;
        }
        throw Fault{file_ + (path.empty() ? "" : ": field '" + path + "'") + ": " + what};
    }

    // Adds one part to the path for as long as it lives. Fail builds its message before it throws,
    // so the parts removed while the stack unwinds are already in the text.
    class Scope {
    public:
        Scope(Reader& r, std::string part) : r_(r) { r_.path_.push_back(std::move(part)); }
        ~Scope() { r_.path_.pop_back(); }
        // A copy would remove a second part when destroyed and leave the path wrong for later
        // messages.
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Reader& r_;
    };

    // A record with only the `allowed` keys, listing them when another appears.
    void Record(const Node& n, std::initializer_list<const char*> allowed, const char* what) {
        // Checks the kind of node and its keys only; a missing field is found when it is read.
        // Refusing unknown keys turns a misspelt optional field into an error instead of a silent
        // default.
        if (!n.IsObject()) Fail(std::string("expected ") + what + " record, found " + n.TypeName());
        for (const std::string& key : n.Keys()) {
            bool known = false;
            for (const char* a : allowed) known |= key == a;
            if (known) continue;
            std::string names;
            for (const char* a : allowed) names += std::string(names.empty() ? "" : ", ") + a;
            // Adds the unknown key to the path, so the message points at the key and not just at
            // its record.
            Scope s(*this, key);
            Fail(std::string("unknown field of ") + what + " (expected one of " + names + ")");
        }
    }
    // A required member, read in its own scope.
    Node Required(const Node& record, const char* key) {
        Node n = record.Get(key);
        // Reported against the record, since the member itself is not there. Callers open the
        // member's own scope before they check its value.
        if (!n.Valid()) Fail(std::string("missing field '") + key + "'");
        return n;
    }
    std::string Name(const Node& record, const char* key = "name") {
        Node n = Required(record, key);
        Scope s(*this, key);
        if (!n.IsString() || n.AsString().empty()) Fail("expected a non-empty name, found " + n.TypeName());
        return n.AsString();
    }
    double Number(const Node& n) {
        if (!n.IsNumber()) Fail("expected a number, found " + n.TypeName());
        // Times and values are floats: a larger number would turn into infinity.
        if (!n.FitsFloat()) Fail("the number " + n.NumberText() + " is too large (a float holds up to 3.4e38)");
        return n.AsNumber();
    }
    double Number(const Node& record, const char* key, double fallback) {
        Node n = record.Get(key);
        // The fallback is for an absent field only; a field that is present with the wrong type is
        // an error.
        if (!n.Valid()) return fallback;
        Scope s(*this, key);
        return Number(n);
    }
    bool Bool(const Node& record, const char* key, bool fallback) {
        Node n = record.Get(key);
        if (!n.Valid()) return fallback;
        Scope s(*this, key);
        if (!n.IsBool()) Fail("expected true or false, found " + n.TypeName());
        return n.AsBool();
    }
    // An optional list; each element read in a "[i]" scope.
    template <class Each>
    void List(const Node& record, const char* key, Each each) {
        Node n = record.Get(key);
        // An absent list reads as an empty one. Where that is not allowed, as with states, the
        // caller has to check for itself.
        if (!n.Valid()) return;
        Scope s(*this, key);
        if (!n.IsArray()) Fail("expected a list, found " + n.TypeName());
        for (size_t i = 0; i < n.Size(); ++i) {
            Scope e(*this, "[" + std::to_string(i) + "]");
            each(n.At(i));
        }
    }

private:
    std::string file_;
    std::vector<std::string> path_;
};

AnimatorParameterType ParameterType(Reader& r, const Node& n) {
    if (!n.IsString()) r.Fail("expected \"float\", \"int\", \"bool\" or \"trigger\", found " + n.TypeName());
    const std::string s = n.AsString();
    if (s == "float") return AnimatorParameterType::Float;
    if (s == "int") return AnimatorParameterType::Int;
    if (s == "bool") return AnimatorParameterType::Bool;
    if (s == "trigger") return AnimatorParameterType::Trigger;
    // Fail does not return, so no value is needed after it.
    r.Fail("\"" + s + "\" is not a parameter type (float, int, bool, trigger)");
}

// A value of the parameter's type: whole numbers for ints, true/false for bools.
double TypedValue(Reader& r, const Node& n, AnimatorParameterType type) {
    // The result is a double in the form Animator keeps its values in, with bools as 0 or 1, so
    // conditions can compare the two directly.
    switch (type) {
        case AnimatorParameterType::Int:
            if (!n.IsInteger()) r.Fail("expected a whole number for an int parameter, found " + n.TypeName());
            // Within this bound the cast back to int in Animator::GetInteger is exact.
            if (std::fabs(n.AsNumber()) > 2147483647.0) r.Fail("the number is outside the int range");
            return n.AsNumber();
        case AnimatorParameterType::Bool:
            if (!n.IsBool()) r.Fail("expected true or false for a bool parameter, found " + n.TypeName());
            return n.AsBool() ? 1 : 0;
        case AnimatorParameterType::Float: return r.Number(n);
        // Reached when a trigger is given a default; trigger conditions are dealt with before
        // their value is read.
        case AnimatorParameterType::Trigger: r.Fail("a trigger has no value");
    }
    return 0;
}

// Reads one channel of a track. An absent or empty list gives no keys, and ApplyPose then leaves
// that channel of the object alone.
std::vector<VectorKey> Keys(Reader& r, const Node& track, const char* key, float length) {
    std::vector<VectorKey> keys;
    r.List(track, key, [&](const Node& k) {
        if (!k.IsArray() || k.Size() != 4) r.Fail("expected a key [time, x, y, z], found " + k.TypeName());
        for (size_t i = 0; i < 4; ++i) {
            Reader::Scope e(r, "[" + std::to_string(i) + "]");
            // Called for its checks alone, so that a bad number is reported with its place in the
            // key; the values are taken below.
            r.Number(k.At(i));
        }
        VectorKey v;
        v.time = static_cast<float>(k.At(0).AsNumber());
        v.value = Vector3(k.At(1).AsNumber(), k.At(2).AsNumber(), k.At(3).AsNumber());
        // Both sides have been rounded to float in the same way, so a key written at the clip's
        // own length is accepted.
        if (v.time < 0 || v.time > length) r.Fail("a key's time is within the clip, 0.." + std::to_string(length));
        // Sample scans forward and relies on this order. Equal times are allowed and make a jump.
        if (!keys.empty() && v.time < keys.back().time) r.Fail("keys are in time order");
        keys.push_back(v);
    });
    return keys;
}

AnimationClip ReadClip(Reader& r, const Node& n) {
    r.Record(n, {"name", "length", "loop", "events", "tracks"}, "a clip");
    AnimationClip clip;
    clip.name = r.Name(n);
    {
        // Read before events and tracks, because their times are checked against it.
        const Node ln = r.Required(n, "length");
        Reader::Scope s(r, "length");
        const double length = r.Number(ln);
        // Animator divides playback time by the length, so zero is refused. Written as a negation,
        // the test also refuses a value that compares false with everything.
        if (!(length > 0)) r.Fail("a clip's length is more than 0 seconds");
        clip.length = static_cast<float>(length);
    }
    clip.loop = r.Bool(n, "loop", false);
    r.List(n, "events", [&](const Node& e) {
        r.Record(e, {"time", "function"}, "an event");
        AnimationEvent ev;
        ev.functionName = r.Name(e, "function");
        const Node tn = r.Required(e, "time");
        Reader::Scope s(r, "time");
        ev.time = static_cast<float>(r.Number(tn));
        // Both ends are included: an event may sit on the very first or the very last moment of
        // the clip.
        if (ev.time < 0 || ev.time > clip.length) r.Fail("an event's time is within the clip, 0.." + std::to_string(clip.length));
        clip.events.push_back(ev);
    });
    // Events may be written in any order, but FireEvents stops a pass at the first one that lies
    // too late. The stable sort keeps events at the same time in file order, which is the order
    // they fire in.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    r.List(n, "tracks", [&](const Node& t) {
        r.Record(t, {"path", "position", "rotation", "scale"}, "a track");
        TransformTrack track;
        // Without a path the track keys the Animator's own object.
        if (Node p = t.Get("path"); p.Valid()) {
            Reader::Scope s(r, "path");
            if (!p.IsString()) r.Fail("expected an object path like \"Body/Spine\", found " + p.TypeName());
            track.path = p.AsString();
        }
        track.position = Keys(r, t, "position", clip.length);
        track.rotation = Keys(r, t, "rotation", clip.length);
        track.scale = Keys(r, t, "scale", clip.length);
        clip.tracks.push_back(std::move(track));
    });
    return clip;
}

// Needs the controller's parameters to be complete, as the condition keeps an index into them and
// takes the type of its value from there.
AnimatorCondition ReadCondition(Reader& r, const Node& n, const AnimatorController& c) {
    r.Record(n, {"parameter", "op", "value"}, "a condition");
    AnimatorCondition cond;
    const std::string name = r.Name(n, "parameter");
    cond.parameter = c.FindParameter(name);
    if (cond.parameter < 0) {
        Reader::Scope s(r, "parameter");
        r.Fail("no parameter \"" + name + "\"");
    }
    const AnimatorParameterType type = c.parameters[cond.parameter].type;
    if (type == AnimatorParameterType::Trigger) {
        // Refused rather than ignored, since a value here would suggest that a trigger can be
        // compared.
        if (n.Has("op") || n.Has("value")) r.Fail("a trigger condition has no op or value: it holds while the trigger is set");
        cond.op = AnimatorCondition::Op::Set;
        return cond;
    }
    // Equality is the default, so a bool or int condition may give just a parameter and a value. A
    // float condition has to name its op, because the default is refused for floats below.
    std::string op = "==";
    if (Node o = n.Get("op"); o.Valid()) {
        Reader::Scope s(r, "op");
        if (!o.IsString()) r.Fail("expected an op (==, !=, >, <, >=, <=), found " + o.TypeName());
        op = o.AsString();
    }
    {
        // Opened for the default as well, so a float condition without an op is reported at the op
        // field.
        Reader::Scope s(r, "op");
        using Op = AnimatorCondition::Op;
        if (op == "==") cond.op = Op::Equal;
        else if (op == "!=") cond.op = Op::NotEqual;
        else if (op == ">") cond.op = Op::Greater;
        else if (op == "<") cond.op = Op::Less;
        else if (op == ">=") cond.op = Op::GreaterOrEqual;
        else if (op == "<=") cond.op = Op::LessOrEqual;
        else r.Fail("\"" + op + "\" is not an op (==, !=, >, <, >=, <=)");
        // True for the four ops that need an order. Ints may use all six, bools only the other
        // two, floats only these four.
        const bool ordered = cond.op != Op::Equal && cond.op != Op::NotEqual;
        if (type == AnimatorParameterType::Bool && ordered) r.Fail("a bool condition compares with == or !=");
        if (type == AnimatorParameterType::Float && !ordered)
            r.Fail("a float condition compares with >, <, >= or <= (exact float equality rarely holds)");
    }
    const Node vn = r.Required(n, "value");
    Reader::Scope s(r, "value");
    cond.value = TypedValue(r, vn, type);
    return cond;
}

std::shared_ptr<AnimatorController> Read(Reader& r, const Node& root) {
    r.Record(root, {"parameters", "clips", "states", "defaultState", "transitions"}, "a controller");
    auto c = std::make_shared<AnimatorController>();

    // Sections are fetched by key, so their order in the file does not matter; the order of
    // reading here does. States look up clips and parameters, and transitions look up states and
    // parameters.
    r.List(root, "parameters", [&](const Node& n) {
        r.Record(n, {"name", "type", "default"}, "a parameter");
        AnimatorParameter p;
        p.name = r.Name(n);
        if (c->FindParameter(p.name) >= 0) r.Fail("a second parameter named \"" + p.name + "\"");
        {
            const Node tn = r.Required(n, "type");
            Reader::Scope s(r, "type");
            p.type = ParameterType(r, tn);
        }
        if (Node d = n.Get("default"); d.Valid()) {
            Reader::Scope s(r, "default");
            // The default is read after the type, which decides what kind of value is allowed.
            p.defaultValue = TypedValue(r, d, p.type);
        }
        c->parameters.push_back(p);
    });

    r.List(root, "clips", [&](const Node& n) {
        AnimationClip clip = ReadClip(r, n);
        if (c->FindClip(clip.name) >= 0) r.Fail("a second clip named \"" + clip.name + "\"");
        c->clips.push_back(std::move(clip));
    });

    // An absent list and an empty one both leave no states, which Animator cannot play. This line
    // reports the first case and the check after the list the second.
    if (!root.Get("states").Valid()) r.Fail("missing field 'states' (a controller has at least one state)");
    r.List(root, "states", [&](const Node& n) {
        r.Record(n, {"name", "clip", "speed", "rootMotion"}, "a state");
        AnimatorState st;
        st.name = r.Name(n);
        // A state with this name could not be told apart from the wildcard when a transition names
        // its source.
        if (st.name == "*") r.Fail("\"*\" stands for any state in transitions; it cannot name a state");
        if (c->FindState(st.name) >= 0) r.Fail("a second state named \"" + st.name + "\"");
        const std::string clipName = r.Name(n, "clip");
        st.clip = c->FindClip(clipName);
        if (st.clip < 0) {
            Reader::Scope s(r, "clip");
            r.Fail("no clip \"" + clipName + "\" in 'clips'");
        }
        {
            const double speed = r.Number(n, "speed", 1);
            Reader::Scope s(r, "speed");
            // Zero is allowed: the state then stays at the time it was entered with, and can still
            // be left by a transition whose conditions come true. Playback backwards is not
            // supported.
            if (speed < 0) r.Fail("a state's speed is 0 or more");
            st.speed = static_cast<float>(speed);
        }
        if (Node m = n.Get("rootMotion"); m.Valid()) {
            Reader::Scope s(r, "rootMotion");
            r.Record(m, {"parameter", "scale"}, "a root motion");
            const std::string param = r.Name(m, "parameter");
            st.rootMotionParameter = c->FindParameter(param);
            Reader::Scope p(r, "parameter");
            if (st.rootMotionParameter < 0) r.Fail("no parameter \"" + param + "\"");
            // RootMotion multiplies this parameter by time as a rate, and SetFloat is the only
            // setter that accepts it.
            if (c->parameters[st.rootMotionParameter].type != AnimatorParameterType::Float)
                r.Fail("root motion takes its rate from a float parameter; \"" + param + "\" is not one");
            st.rootMotionScale = static_cast<float>(r.Number(m, "scale", 1));
        }
        c->states.push_back(st);
    });
    if (c->states.empty()) {
        Reader::Scope s(r, "states");
        r.Fail("a controller has at least one state");
    }

    if (Node d = root.Get("defaultState"); d.Valid()) {
        // Read through Name on the root, which opens the scope itself; the scope for the lookup
        // error is opened only afterwards, so the field does not appear twice in the path.
        const std::string name = r.Name(root, "defaultState");
        c->defaultState = c->FindState(name);
        Reader::Scope s(r, "defaultState");
        if (c->defaultState < 0) r.Fail("no state \"" + name + "\"");
    }

    r.List(root, "transitions", [&](const Node& n) {
        r.Record(n, {"from", "to", "conditions", "exitTime"}, "a transition");
        AnimatorTransition t;
        const std::string from = r.Name(n, "from");
        // For the wildcard no state is looked up; a negative source stands for any state in the
        // checks and the sorting below.
        if (from != "*") {
            t.from = c->FindState(from);
            Reader::Scope s(r, "from");
            if (t.from < 0) r.Fail("no state \"" + from + "\" (use \"*\" for any state)");
        }
        const std::string to = r.Name(n, "to");
        t.to = c->FindState(to);
        if (t.to < 0) {
            Reader::Scope s(r, "to");
            r.Fail("no state \"" + to + "\"");
        }
        // Each condition is resolved against the parameters already read. An empty list is
        // accepted here and judged below together with the exit time.
        r.List(n, "conditions", [&](const Node& cn) { t.conditions.push_back(ReadCondition(r, cn, *c)); });
        if (Node e = n.Get("exitTime"); e.Valid()) {
            Reader::Scope s(r, "exitTime");
            const double exit = r.Number(e);
            // Values above 1 are meaningful, because playback time counts on: 2.5 in a 2 s clip
            // leaves the state after 5 s of clip time.
            if (exit < 0) r.Fail("an exit time is 0 or more (a normalised time)");
            // An exit time is measured in the clip of the state being left, and Advance looks for
            // exits only among the current state's own transitions.
            if (t.from < 0) r.Fail("a transition from any state has no exit time");
            t.hasExitTime = true;
            t.exitTime = static_cast<float>(exit);
        }
        // Without either it would fire on every advance and a pair of them would swap states forever.
        if (t.conditions.empty() && !t.hasExitTime) r.Fail("a transition needs conditions or an exit time");
        c->transitions.push_back(std::move(t));
    });
    // Sorts the transitions by source state, so playback looks only at those that can apply. A
    // state without any still gets an empty list, which lets Animator index by state unchecked.
    // The lists hold positions in transitions and are filled in ascending order, which keeps the
    // file order that decides priority.
    c->transitionsFrom.resize(c->states.size());
    for (size_t i = 0; i < c->transitions.size(); ++i) {
        const int from = c->transitions[i].from;
        if (from < 0) c->anyStateTransitions.push_back(static_cast<int>(i));
        else if (static_cast<size_t>(from) < c->states.size()) c->transitionsFrom[from].push_back(static_cast<int>(i));
    }
    return c;
}

}  // namespace

std::shared_ptr<const AnimatorController> AnimatorController::Parse(const std::string& text, const std::string& file,
                                                                    std::string& error) {
    data::Document doc;
    std::string parseError;
    // Text that is not JSON is reported without a field path, because there is no document to walk
    // yet.
    if (!doc.Parse(text, parseError)) {
        error = file + ": not valid JSON: " + parseError;
        return nullptr;
    }
    Reader r(file);
    try {
        // Handed out as const: what changes during playback is kept in each Animator, so several
        // can share one controller.
        return Read(r, doc.Root());
    } catch (const Fault& f) {
        // The message already carries the file and the field path. Other exceptions are not caught
        // here.
        error = f.message;
        return nullptr;
    }
}

std::shared_ptr<const AnimatorController> AnimatorController::LoadAsset(const std::string& path, std::string& error) {
    // Messages name the file as data refers to it ("anim/archer.json"), not by its place on disk.
    std::string file = path;
    const std::string& dir = data::DataDir::Path();
    // The slash is part of the comparison: with the data folder "data", "data/anim/archer.json"
    // becomes "anim/archer.json", while "database/a.json" stays as it is. A path outside the
    // folder is shown whole.
    if (!dir.empty() && file.compare(0, dir.size() + 1, dir + "/") == 0) file = file.substr(dir.size() + 1);
    std::string text;
    bool missing = false;
    // The file is opened by the path as given; the shortened name is for messages only. A missing
    // file gets its own wording, and for other failures the error from ReadFile is left alone.
    if (!data::DataDir::ReadFile(path, text, error, &missing)) {
        if (missing) error = "no animation controller file " + file;
        return nullptr;
    }
    return Parse(text, file, error);
}

}  // namespace platform
