#pragma once
// Tweens: a value that moves toward a goal over a duration, advanced by the
// Tweens module in frame step 6 (after routines and delayed calls). A tween
// made during a frame counts its time from the next frame on, as delayed calls
// do, so a 1 s tween and Invoke(fn, 1) end in the same frame.
//
// Lifetime: a tween of a transform or of a target object ends silently (no
// completion callback) when that object is destroyed; SetLink ties any tween
// to more objects. Free-standing tweens and calls (no target, no link) are
// dropped when a scene loads; tied ones survive exactly when their objects do.
//
//     Tween::ShakeScale(transform(), 1, 1, 10, 90, true).OnComplete([this] { isComplete = true; });
//     Tween::DelayedCall(1.5f, [] { ... }, /*realTime=*/true);
//     Sequence::New().Append(Tween::ColorTo(...)).AppendCallback([this] { FadeColor(); });
//
// Callbacks may reach objects only through Ref<T> unless the tween is tied to
// them: a free-standing call outlives whatever scheduled it.
#include "platform/core/Math.h"
#include "platform/tween/Ease.h"

#include <functional>
#include <memory>

namespace platform {

class Graphic;
class Object;
class Transform;

namespace detail {
struct TweenNode;
}

// A handle to a running tween. Copies share the tween; an empty or finished
// handle is inactive and every call on it does nothing.
class Tween {
public:
    Tween() = default;

    // Not yet complete, not killed, every tied object alive.
    bool IsActive() const;
    // Ends it now, without its completion callback.
    void Kill();
    // Jumps to the end: final values, then the completion callback.
    void Complete();

    // Called once when the tween reaches its end (never when killed or when a tied object dies).
    Tween& OnComplete(std::function<void()> fn);
    // Counts real time (runs on while the time scale is 0) instead of game time.
    Tween& SetRealTime(bool realTime = true);
    // Waits `seconds` before it starts; start values are read when it starts.
    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    // Also ends (silently) when `object` is destroyed, and survives scene loads when it does.
    Tween& SetLink(const Object& object);

    // ---- makers: each runs at once; set its options in the same frame ----

    // Jitters the local scale around its value at the start and ends exactly on it.
    // `vibrato`: jitters per second; `randomness`: 0..180 degrees of change in
    // direction between jitters; `fadeOut`: the strength falls to 0 over the duration.
    static Tween ShakeScale(Transform& target, float duration, float strength = 1, int vibrato = 10,
                            float randomness = 90, bool fadeOut = true);
    static Tween ShakeScale(Transform& target, float duration, const Vector3& strength, int vibrato = 10,
                            float randomness = 90, bool fadeOut = true);
    // World position to `to`.
    static Tween Move(Transform& target, const Vector3& to, float duration);
    // World height to `y`, the other coordinates left free.
    static Tween MoveY(Transform& target, float y, float duration);
    // Local position to `to`.
    static Tween LocalMove(Transform& target, const Vector3& to, float duration);
    // A colour of `target`, read by `get` when the tween starts, written by `set` every frame.
    static Tween ColorTo(const Object& target, std::function<Color()> get, std::function<void(const Color&)> set,
                         const Color& to, float duration);
    // The colour of a text label or an image (any widget with a `color`); ends with the widget.
    static Tween ColorTo(Graphic& widget, const Color& to, float duration);
    // A number of `target` (a shader factor), read at the start and written every frame.
    static Tween To(const Object& target, std::function<float()> get, std::function<void(float)> set, float to,
                    float duration);
    // Free values from `from` to `to`, handed to `set` every frame.
    static Tween Value(float from, float to, float duration, std::function<void(float)> set);
    static Tween Value(const Vector3& from, const Vector3& to, float duration, std::function<void(const Vector3&)> set);
    static Tween Value(const Color& from, const Color& to, float duration, std::function<void(const Color&)> set);
    // Calls `fn` after `seconds` of game time, or of real time. Free-standing: it
    // outlives whoever scheduled it and is dropped by a scene load.
    static Tween DelayedCall(float seconds, std::function<void()> fn, bool realTime = false);

    // Kills every top-level tween tied to `object` (no completion); returns how many.
    static int KillTweensOf(const Object& object);

protected:
    explicit Tween(std::shared_ptr<detail::TweenNode> node);
    friend class Sequence;
    std::weak_ptr<detail::TweenNode> node_;
};

// Tweens and callbacks laid out on one time line, run as one tween. A tween
// added to a sequence leaves the top level; the sequence's clock drives it.
// A sequence ends silently when an object tied to it or to any part of it dies.
class Sequence : public Tween {
public:
    Sequence() = default;
    // A new empty sequence, running from the next frame.
    static Sequence New();

    // At the end of the time line.
    Sequence& Append(const Tween& tween);
    // Alongside the tween or interval added last (same start).
    Sequence& Join(const Tween& tween);
    // At `at` seconds from the start of the time line.
    Sequence& Insert(float at, const Tween& tween);
    // A pause at the end of the time line.
    Sequence& AppendInterval(float seconds);
    // A call at the end of the time line.
    Sequence& AppendCallback(std::function<void()> fn);

    Sequence& OnComplete(std::function<void()> fn) { Tween::OnComplete(std::move(fn)); return *this; }
    Sequence& SetRealTime(bool realTime = true) { Tween::SetRealTime(realTime); return *this; }
    Sequence& SetDelay(float seconds) { Tween::SetDelay(seconds); return *this; }
    Sequence& SetEase(Ease ease) { Tween::SetEase(ease); return *this; }
    Sequence& SetLink(const Object& object) { Tween::SetLink(object); return *this; }

private:
    using Tween::Tween;
};

}  // namespace platform
