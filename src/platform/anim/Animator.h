#pragma once
// Plays an AnimatorController on its object. The Animation module advances
// every enabled Animator on a shown object in frame step 7 by the game frame
// time × speed: transitions whose conditions hold, then playback (events,
// exit-time transitions, root motion), then the current clip's keyed pose.
//
// A controller has one layer, 0; layer -1 in Play means "the layer holding the
// state", which is that one. Transitions are instant (no blending).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform {

class AnimatorController;
class ScreenRect;
struct AnimationClip;

// The state playing on a layer.
struct AnimatorStateInfo {
    std::string name;           // empty without a controller
    // Playback time / clip length. It keeps counting past 1: for a looping clip
    // the whole part is the number of passes, for a one-shot clip > 1 means it ended.
    float normalizedTime = 0;
    float length = 0;           // the clip's length in seconds
    bool loop = false;
    bool IsName(const std::string& stateName) const { return name == stateName; }
};

// A clip of the controller: its name and length in seconds.
struct AnimationClipInfo {
    std::string name;
    float length = 0;
};

class Animator : public Component {
public:
    // "@anim/archer.json" in scene data.
    std::shared_ptr<const AnimatorController> controller;
    // Playback speed: 1 normal, 0 freezes everything (time, transitions, events,
    // root motion). Negative values count as 0.
    float speed = 1;
    // `enabled` (of Component) switched off: no advance, no events, no root motion.

    // Passed as normalizedTime: start from the beginning, unless `stateName` is
    // already playing, which then just goes on.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    // Jumps to a state at a normalised time (0 start, 1 end of the first pass)
    // and poses the keyed objects at once. Events between the old and new time
    // do not fire; one exactly at the new time fires on the next advance.
    void Play(const std::string& stateName, int layer = -1, float normalizedTime = kKeepTime);

    // Triggers stay set until a transition that tests them fires (which consumes them) or ResetTrigger.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    // Setting or reading a parameter that does not exist, or has another type,
    // logs one warning per name and does nothing (reads give 0 / false).
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    // The controller's clips in file order (empty without a controller).
    std::vector<AnimationClipInfo> animationClips() const;
    bool HasState(int layer, const std::string& stateName) const;

    // Advances by `seconds` of game time (scaled here by speed). The Animation
    // module calls it once a frame; tests and tools may call it directly.
    void Advance(float seconds);

private:
    enum class Stop { No, Yes };
    // Picks up a new or changed controller: defaults, the default state at time 0.
    bool Bind() const;
    int ParameterOf(const std::string& name, int type, const char* op) const;
    bool ConditionsHold(int transition) const;
    void Consume(int transition);
    void Enter(int state, double seconds);
    bool TryTransition();
    Stop FireEvents(const AnimationClip& clip, double t0, double t1, uint64_t generation);
    void RootMotion(int state, double stateSeconds);
    void ApplyPose();
    struct Target {
        Ref<GameObject> object;
        // Its ScreenRect, looked up again only when its components change:
        // a pose touches every bone of every fighter each frame.
        Ref<ScreenRect> rect;
        size_t components = std::numeric_limits<size_t>::max();
        // The angles last keyed and the rotation they made: a pose held still
        // (a draw scrubbed to the same time) converts and changes nothing.
        bool keyed = false;
        Vector3 keyedAngles{0, 0, 0};
        Quaternion keyedRotation{1, 0, 0, 0};
        // The local position and scale the last pose left it with.
        bool posed = false;
        Vector3 posedPosition{0, 0, 0};
        Vector3 posedScale{1, 1, 1};
    };
    // The track's target and its live object (found again by path when it went).
    Target* TrackTarget(int clip, int track, GameObject*& object);
    void Warn(const std::string& key, const std::string& text) const;

    // Runtime state, rebuilt by Bind when `controller` changes.
    mutable std::shared_ptr<const AnimatorController> bound_;
    mutable std::vector<double> values_;
    mutable int state_ = 0;
    mutable double time_ = 0;    // seconds into the current state, unwrapped
    mutable bool fresh_ = true;  // just entered: an event at exactly time_ is still due
    mutable uint64_t generation_ = 0;  // changes whenever the state is (re)entered
    // The object of each keyed track, per clip, found by path when first needed.
    mutable std::vector<std::vector<Target>> targets_;
    // The clip and the time of the last pose: posed again at the same time
    // (a state held at one time, as the player's draw mostly is), a track whose
    // object still holds what it left has nothing to set.
    mutable int posedClip_ = -1;
    mutable float posedTime_ = 0;
    mutable std::set<std::string> warned_;
};

}  // namespace platform
