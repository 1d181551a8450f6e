#pragma once
// An animation controller as data: parameters, clips (length, loop, events at
// clip times, keyed local transforms of objects below the animated one),
// states (a clip, a playback rate, optional root motion) and the transitions
// between them. Loaded from JSON under data/anim/ and referenced from scene
// data as "@anim/archer.json"; docs/animation-format.md describes the file.
// A controller is shared and never changes once loaded; each Animator keeps
// its own parameter values and current state.
#include "platform/core/Math.h"
#include "platform/data/Asset.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

// A named value the game sets and transitions test.
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    // Starting value (ints and bools stored exactly; triggers start unset).
    double defaultValue = 0;
};

// Calls the operation `functionName` on the animated object's components when
// playback passes `time` seconds into the clip.
struct AnimationEvent {
    float time = 0;
    std::string functionName;
};

// One key of a keyed vector: the value at `time` seconds into the clip.
struct VectorKey {
    float time = 0;
    Vector3 value{0, 0, 0};
};

// Keyed local transform of one object, sampled linearly between keys and held
// at the first and last key outside them. An empty list leaves that part alone.
struct TransformTrack {
    // "/"-separated names below the animated object; empty for the object itself.
    std::string path;
    std::vector<VectorKey> position;
    std::vector<VectorKey> rotation;  // Euler angles in degrees, interpolated per angle
    std::vector<VectorKey> scale;
};

struct AnimationClip {
    std::string name;
    float length = 1;  // seconds, > 0
    bool loop = false;
    std::vector<AnimationEvent> events;  // sorted by time (stable: file order breaks ties)
    std::vector<TransformTrack> tracks;
};

struct AnimatorState {
    std::string name;
    int clip = 0;         // index into clips
    float speed = 1;      // playback rate of this state (0 holds the time that Play sets)
    // Root motion: each second of playback moves the object forward (its +z)
    // by the float parameter's value × rootMotionScale. -1: no root motion.
    int rootMotionParameter = -1;
    float rootMotionScale = 1;
};

struct AnimatorCondition {
    enum class Op { Set, Equal, NotEqual, Greater, Less, GreaterOrEqual, LessOrEqual };
    int parameter = 0;  // index into parameters
    Op op = Op::Set;    // Set: the trigger is set (trigger parameters only)
    double value = 0;   // compared against; bools as 1 / 0
};

struct AnimatorTransition {
    int from = -1;  // state index, or -1 for any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;  // all must hold
    // With an exit time the transition waits until the state's normalised time
    // reaches it (1 = the end of the clip's first pass).
    bool hasExitTime = false;
    float exitTime = 1;
};

class AnimatorController : public data::Asset {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorState> states;
    // Tried in file order; transitions from any state before those from the current one.
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;
    // Indices into transitions, each list in file order: those from any state,
    // and per state those leaving it, so an advance looks only at what can fire.
    std::vector<int> anyStateTransitions;
    std::vector<std::vector<int>> transitionsFrom;

    // Index by name, -1 when absent.
    int FindState(const std::string& name) const;
    int FindParameter(const std::string& name) const;
    int FindClip(const std::string& name) const;

    // Reads and checks a controller file (a path inside the data folder, as the
    // asset loader gives it). Null and one message naming the file and field on any fault.
    static std::shared_ptr<const AnimatorController> LoadAsset(const std::string& path, std::string& error);
    // The same from text; `file` names it in messages.
    static std::shared_ptr<const AnimatorController> Parse(const std::string& text, const std::string& file,
                                                           std::string& error);
};

}  // namespace platform
