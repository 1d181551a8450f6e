/*
 * Runs a controller's states on one object, going through Bind before the controller is used so
 * that a new one takes effect on first contact. Setters only store numbers; Advance turns them
 * into transitions, walks its time in stretches that end at exit times, and poses once at the end.
 * An event may call back into the same Animator in the middle of a stretch, so the generation and
 * the controller are compared after each event and the rest of the step is dropped if either
 * changed. Playback time keeps growing and is wrapped or clamped only for the pose.
 */
#include "platform/anim/Animator.h"

#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/Registry.h"
#include "platform/ui/ScreenRect.h"

#include <cmath>

namespace platform {

ARCHERY_KIND(Animator) {
    kind.Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Field("enabled", &Component::enabled);
}

namespace {
using Type = AnimatorParameterType;

// Bounds on one advance, so a stalled frame or a zero-length chain of exit-time
// transitions can never spin: at most this many states entered by exit time,
// and the events of at most this many passes of a looping clip (the latest ones).
constexpr int kMaxExitHops = 16;
constexpr double kMaxPasses = 1000;

const char* TypeName(int type) {
    switch (static_cast<Type>(type)) {
        case Type::Float: return "float";
        case Type::Int: return "int";
        case Type::Bool: return "bool";
        case Type::Trigger: return "trigger";
    }
    return "?";
}

using math::SameBits;

// Needs at least one key, in time order; callers skip empty lists. Times outside the keys hold the
// first or last value. With keys at 0 s and 2 s, t = 0.5 lies a quarter of the way between them.
// Two inner keys at the same time make a jump: the first is used at that time, the second from
// just after it.
Vector3 Sample(const std::vector<VectorKey>& keys, float t) {
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    size_t i = 1;
    while (keys[i].time < t) ++i;
    const VectorKey& a = keys[i - 1];
    const VectorKey& b = keys[i];
    const float span = b.time - a.time;
    return span > 0 ? glm::mix(a.value, b.value, (t - a.time) / span) : b.value;
}
}  // namespace

// ------------------------------------------------------------------ binding

bool Animator::Bind() const {
    // Compared by pointer, so a call with the same controller costs next to nothing. Bind is
    // const, and the state it fills mutable, because a getter may be the first to meet a new
    // controller.
    if (bound_ == controller) return bound_ != nullptr;
    bound_ = controller;
    values_.clear();
    // An event may assign a controller and then call a method that rebinds at once. By then bound_
    // equals controller again, and only the new generation tells FireEvents to stop.
    ++generation_;
    state_ = 0;
    time_ = 0;
    fresh_ = true;
    // The cache is indexed by clip and track of the old controller, so none of it can be carried
    // over.
    targets_.clear();
    posedClip_ = -1;
    if (!bound_) return false;
    for (const AnimationClip& c : bound_->clips) targets_.emplace_back(c.tracks.size());
    // Triggers start unset. A double holds an int, a float or a 0/1 flag exactly, so one list
    // serves the four types.
    for (const AnimatorParameter& p : bound_->parameters) values_.push_back(p.type == Type::Trigger ? 0 : p.defaultValue);
    state_ = bound_->defaultState;
    return true;
}

void Animator::Warn(const std::string& key, const std::string& text) const {
    // The keys outlive a change of controller: a warning given once is not repeated for this
    // Animator.
    if (!warned_.insert(key).second) return;
    Debug::LogWarning("Animator on '" + gameObject().Path() + "': " + text);
}

// Gives an index valid for both bound_->parameters and values_, or -1 after a warning. Callers
// must test it before indexing.
int Animator::ParameterOf(const std::string& name, int type, const char* op) const {
    if (!Bind()) {
        Warn("no controller", std::string(op) + "(\"" + name + "\") without a controller");
        return -1;
    }
    const int i = bound_->FindParameter(name);
    if (i < 0) {
        Warn("param " + name, "no parameter \"" + name + "\"");
        return -1;
    }
    if (static_cast<int>(bound_->parameters[i].type) != type) {
        Warn("type " + name, std::string(op) + " on \"" + name + "\", a parameter of type " +
                                 TypeName(static_cast<int>(bound_->parameters[i].type)));
        return -1;
    }
    return i;
}

// ------------------------------------------------------------------ parameters

void Animator::SetTrigger(const std::string& name) {
    // Only stores the value; transitions look at it in the next Advance that has time to pass.
    if (int i = ParameterOf(name, static_cast<int>(Type::Trigger), "SetTrigger"); i >= 0) values_[i] = 1;
}
void Animator::ResetTrigger(const std::string& name) {
    if (int i = ParameterOf(name, static_cast<int>(Type::Trigger), "ResetTrigger"); i >= 0) values_[i] = 0;
}
void Animator::SetInteger(const std::string& name, int value) {
    if (int i = ParameterOf(name, static_cast<int>(Type::Int), "SetInteger"); i >= 0) values_[i] = value;
}
int Animator::GetInteger(const std::string& name) const {
    const int i = ParameterOf(name, static_cast<int>(Type::Int), "GetInteger");
    return i >= 0 ? static_cast<int>(values_[i]) : 0;
}
void Animator::SetFloat(const std::string& name, float value) {
    if (int i = ParameterOf(name, static_cast<int>(Type::Float), "SetFloat"); i >= 0) values_[i] = value;
}
float Animator::GetFloat(const std::string& name) const {
    const int i = ParameterOf(name, static_cast<int>(Type::Float), "GetFloat");
    return i >= 0 ? static_cast<float>(values_[i]) : 0.f;
}
void Animator::SetBool(const std::string& name, bool value) {
    if (int i = ParameterOf(name, static_cast<int>(Type::Bool), "SetBool"); i >= 0) values_[i] = value ? 1 : 0;
}
bool Animator::GetBool(const std::string& name) const {
    const int i = ParameterOf(name, static_cast<int>(Type::Bool), "GetBool");
    return i >= 0 && values_[i] != 0;
}

// ------------------------------------------------------------------ queries

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    // Any layer but 0 gives the empty info, without a warning.
    if (!Bind() || layer != 0) return info;
    const AnimatorState& st = bound_->states[state_];
    const AnimationClip& clip = bound_->clips[st.clip];
    info.name = st.name;
    info.length = clip.length;
    info.loop = clip.loop;
    info.normalizedTime = static_cast<float>(time_ / clip.length);
    return info;
}

std::vector<AnimationClipInfo> Animator::animationClips() const {
    std::vector<AnimationClipInfo> out;
    if (Bind())
        for (const AnimationClip& c : bound_->clips) out.push_back({c.name, c.length});
    return out;
}

bool Animator::HasState(int layer, const std::string& stateName) const {
    // The layer is tested first, so asking about another layer does not bind the controller.
    return (layer == 0 || layer == -1) && Bind() && bound_->FindState(stateName) >= 0;
}

// ------------------------------------------------------------------ playing

void Animator::Enter(int state, double seconds) {
    state_ = state;
    time_ = seconds;
    fresh_ = true;
    ++generation_;
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    if (!Bind()) return Warn("no controller", "Play(\"" + stateName + "\") without a controller");
    if (layer != 0 && layer != -1)
        return Warn("layer " + std::to_string(layer), "no layer " + std::to_string(layer) + " (a controller has layer 0)");
    const int s = bound_->FindState(stateName);
    if (s < 0) return Warn("state " + stateName, "no state \"" + stateName + "\"");
    // Only minus infinity asks to keep the time. Other negative values and NaN start the state
    // from 0, even when it is already playing.
    const bool keep = std::isinf(normalizedTime) && normalizedTime < 0;
    if (keep && s == state_) return;
    double nt = keep || std::isnan(normalizedTime) || normalizedTime < 0 ? 0.0 : static_cast<double>(normalizedTime);
    // The normalised time becomes seconds of the new state's clip: 0.5 in a 2 s clip enters at 1
    // s.
    Enter(s, nt * bound_->clips[bound_->states[s].clip].length);
    // A hidden or disabled Animator just remembers the state; its pose waits for an Advance that
    // passes time.
    if (isActiveAndEnabled()) ApplyPose();
}

bool Animator::ConditionsHold(int transition) const {
    using Op = AnimatorCondition::Op;
    // All conditions must hold. With an empty list the answer is true, which is how a transition
    // with only an exit time passes.
    for (const AnimatorCondition& c : bound_->transitions[transition].conditions) {
        const double v = values_[c.parameter];
        bool ok = false;
        switch (c.op) {
            case Op::Set: ok = v != 0; break;
            case Op::Equal: ok = v == c.value; break;
            case Op::NotEqual: ok = v != c.value; break;
            case Op::Greater: ok = v > c.value; break;
            case Op::Less: ok = v < c.value; break;
            case Op::GreaterOrEqual: ok = v >= c.value; break;
            case Op::LessOrEqual: ok = v <= c.value; break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::Consume(int transition) {
    // Kept apart from ConditionsHold so that a transition which fails on a later condition leaves
    // its triggers set.
    for (const AnimatorCondition& c : bound_->transitions[transition].conditions)
        if (c.op == AnimatorCondition::Op::Set) values_[c.parameter] = 0;
}

// Takes at most one transition, the first that fits, so file order is priority.
bool Animator::TryTransition() {
    const auto& ts = bound_->transitions;
    const double normalized = time_ / bound_->clips[bound_->states[state_].clip].length;
    // Any-state transitions first, then the current state's, each in file order.
    for (const std::vector<int>* list : {&bound_->anyStateTransitions, &bound_->transitionsFrom[state_]}) {
        for (const int i : *list) {
            const AnimatorTransition& t = ts[i];
            // An any-state transition never restarts the state it leads to: a
            // trigger set every frame must not pin the state at its first frame.
            if (t.from == -1 && t.to == state_) continue;
            // Time counts on past the exit time, so a transition whose conditions come true late
            // still fires here: at normalised time 1.5 an exit time of 1 has been met. Advance
            // itself looks only at exit times that lie inside the current step.
            if (t.hasExitTime && normalized < t.exitTime) continue;
            if (!ConditionsHold(i)) continue;
            Consume(i);
            Enter(t.to, 0);
            return true;
        }
    }
    return false;
}

// Fires the events after t0 and up to t1, in seconds that count on over the passes of a loop. In a
// looping 2 s clip with an event at 0.5, a step from 1.9 to 2.6 touches passes 0 and 1: 0.5 is
// already behind, 2.5 fires. A one-shot clip stays in pass 0, so its events don't come round
// again. Stop::Yes means an event changed what is playing and the caller must not go on.
Animator::Stop Animator::FireEvents(const AnimationClip& clip, double t0, double t1, uint64_t generation) {
    if (clip.events.empty()) return Stop::No;
    const double length = clip.length;
    double first = 0, last = 0;  // passes of the clip the interval touches
    if (clip.loop) {
        first = std::floor(t0 / length);
        last = std::floor(t1 / length);
        if (last - first > kMaxPasses) first = last - kMaxPasses;
    }
    const bool includeStart = fresh_;
    for (double pass = first; pass <= last; ++pass) {
        for (const AnimationEvent& e : clip.events) {
            const double at = pass * length + e.time;
            if (at > t1) break;  // events are sorted by time
            // An event exactly at t0 was fired by the step that ended there, except when the state
            // has just been entered and no step has covered that moment.
            if (at < t0 || (at == t0 && !includeStart)) continue;
            // Everything on the object that has the operation hears it; a
            // snapshot, since an event may add components.
            std::vector<Ref<Component>> receivers;
            for (auto& c : gameObject().components()) receivers.emplace_back(c.get());
            bool heard = false;
            for (Ref<Component>& r : receivers)
                if (r) heard |= data::Registry::Get().Call(*r, e.functionName);
            if (!heard)
                Warn("event " + e.functionName, "animation event \"" + e.functionName + "\" of clip \"" + clip.name +
                                                    "\": no component here has that operation");
            // The event may have played another state, switched us off or changed the controller.
            if (generation != generation_ || !isActiveAndEnabled() || bound_ != controller) return Stop::Yes;
        }
    }
    return Stop::No;
}

// Moves the object along its forward direction by rate × scale × time, where the time already
// includes both the Animator's and the state's speed. A rate of 2 with scale 1.5 over 0.1 s moves
// it 0.3; a negative rate moves it backwards.
void Animator::RootMotion(int state, double stateSeconds) {
    const AnimatorState& st = bound_->states[state];
    if (st.rootMotionParameter < 0 || stateSeconds <= 0) return;
    const double distance = values_[st.rootMotionParameter] * st.rootMotionScale * stateSeconds;
    Transform& t = transform();
    t.SetPosition(t.position() + t.forward() * static_cast<float>(distance));
}

void Animator::Advance(float seconds) {
    if (!isActiveAndEnabled() || !Bind()) return;
    const double rate = speed > 0 ? static_cast<double>(speed) : 0.0;
    double remaining = seconds > 0 ? seconds * rate : 0.0;
    // Returns before any transition is tried, so triggers set while frozen are still set when time
    // runs again.
    if (!(remaining > 0)) return;  // frozen: speed 0, or no game time passed

    // Covers what can already fire at the current time, such as any-state transitions and exit
    // times passed earlier. The loop below then handles exit times reached on the way.
    TryTransition();
    // Each turn plays one state up to its exit or to the end of the step. The time left is counted
    // before the state's own speed, so it can be handed on to a state with another speed.
    for (int hop = 0; remaining > 0; ++hop) {
        const AnimatorState& st = bound_->states[state_];
        const AnimationClip& clip = bound_->clips[st.clip];
        const double t0 = time_;
        const double t1 = t0 + remaining * st.speed;
        // The earliest exit time this step reaches, among transitions whose conditions hold.
        int exit = -1;
        double until = t1;
        // Past the hop limit no exit is looked for, so the state plays out the remaining time and
        // the loop ends. A state at speed 0 covers no time and reaches no exit either.
        if (hop < kMaxExitHops && t1 > t0) {
            for (const int i : bound_->transitionsFrom[state_]) {
                const AnimatorTransition& t = bound_->transitions[i];
                if (!t.hasExitTime) continue;
                const double at = static_cast<double>(t.exitTime) * clip.length;
                // Keeps the earliest exit, and on a tie the first in file order. An exit time of 0
                // does not lie after the start, so a state entered in this loop leaves by it only
                // on the next advance, through TryTransition.
                if (at <= t0 || at > until || (exit >= 0 && at == until)) continue;
                if (!ConditionsHold(i)) continue;
                exit = i;
                until = at;
            }
        }
        // Done before the events, so they find the object where this stretch ends.
        RootMotion(state_, until - t0);
        // Nothing may be written after a stop: setting time_ would overwrite the place an event's
        // Play has just chosen.
        if (FireEvents(clip, t0, until, generation_) == Stop::Yes) return;
        time_ = until;
        fresh_ = false;
        if (exit < 0) break;
        // Converts the clip time used back to step time. With 0.5 s left at state speed 2, an exit
        // 0.6 s further into the clip costs 0.3 s and leaves 0.2 s for the next state.
        remaining = st.speed > 0 ? remaining - (until - t0) / st.speed : 0.0;
        Consume(exit);
        Enter(bound_->transitions[exit].to, 0);
    }
    // Only the state the step ends in is posed; states passed through on the way fire their events
    // but are not shown.
    ApplyPose();
}

// ------------------------------------------------------------------ pose

Animator::Target* Animator::TrackTarget(int clip, int track, GameObject*& object) {
    Target& target = targets_[clip][track];
    object = target.object.Get();
    if (!object) {
        const std::string& path = bound_->clips[clip].tracks[track].path;
        // An empty path means the Animator's own object.
        Transform* t = path.empty() ? &transform() : transform().Find(path);
        if (!t) {
            Warn("path " + path, "no object \"" + path + "\" below it for the keyed track");
            return nullptr;
        }
        object = &t->gameObject();
        target.object = object;
        // No object has this many components, so the rectangle is looked up just below for the
        // newly found object.
        target.components = std::numeric_limits<size_t>::max();
        // The remembered position and scale belong to the previous object and must not let
        // ApplyPose skip the new one.
        target.posed = false;
    }
    if (object->components().size() != target.components) {
        target.components = object->components().size();
        target.rect = object->GetComponent<ScreenRect>();
    }
    return &target;
}

void Animator::ApplyPose() {
    const int clipIndex = bound_->states[state_].clip;
    const AnimationClip& clip = bound_->clips[clipIndex];
    if (clip.tracks.empty()) return;
    const double length = clip.length;
    // A looping clip wraps and a one-shot holds its end: 5 s into a 2 s clip poses at 1 s or at 2
    // s. At exactly 2 s the loop shows its first frame again.
    const float t = static_cast<float>(clip.loop ? std::fmod(time_, length) : std::min(time_, length));
    const bool again = clipIndex == posedClip_ && SameBits(t, posedTime_);
    posedClip_ = clipIndex;
    posedTime_ = t;
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        const TransformTrack& track = clip.tracks[i];
        GameObject* go = nullptr;
        Target* target = TrackTarget(clipIndex, static_cast<int>(i), go);
        if (!target) continue;
        Transform& tr = go->transform;
        // Skipped only if the object still holds, bit for bit, what the last pose left, so
        // anything else that moved it in between is overridden again. Widgets are always posed,
        // because their keys go to the anchored position, which is not remembered here.
        if (again && target->posed && !target->rect &&
            (track.position.empty() || SameBits(tr.localPosition(), target->posedPosition)) &&
            (track.rotation.empty() || SameBits(tr.localRotation(), target->keyedRotation)) &&
            (track.scale.empty() || SameBits(tr.localScale(), target->posedScale)))
            continue;
        if (!track.position.empty()) {
            // A widget is placed by its rectangle, not its local position: keys move its anchored position.
            const Vector3 p = Sample(track.position, t);
            if (ScreenRect* rect = target->rect.Get()) rect->anchoredPosition = Vector2(p.x, p.y);
            else tr.SetLocalPosition(p);
        }
        if (!track.rotation.empty()) {
            const Vector3 angles = Sample(track.rotation, t);
            // The angles are converted again only when they changed or when something else has
            // turned the object since.
            if (!target->keyed || !SameBits(angles, target->keyedAngles) || !SameBits(tr.localRotation(), target->keyedRotation)) {
                tr.SetLocalEulerAngles(angles);
                target->keyed = true;
                target->keyedAngles = angles;
                // Read back from the transform, so later comparisons are with the value it really
                // holds.
                target->keyedRotation = tr.localRotation();
            }
        }
        if (!track.scale.empty()) tr.SetLocalScale(Sample(track.scale, t));
        target->posed = true;
        target->posedPosition = tr.localPosition();
        target->posedScale = tr.localScale();
    }
}

}  // namespace platform
