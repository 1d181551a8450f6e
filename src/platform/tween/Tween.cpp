/*
 * Builds tweens as nodes of several kinds and gives callers light handles to them. A maker
 * registers a node with the current Tweens module, fills in its target, goal and duration, and
 * returns a handle that holds it weakly. Within a node, Begin captures the starting state, Apply
 * writes a blended value for eased progress, and End writes the exact final one. Adding a tween to
 * a sequence takes its node from the module, after which the sequence's Step drives it through
 * Goto.
 */
#include "platform/tween/Tween.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/tween/TweenNode.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

using detail::TweenNode;

// Identifies the object by slot and generation instead of by pointer, so a link can be tested
// without touching an object that may be gone.
detail::TweenNode::Link LinkOf(const Object& o) { return {o.HandleSlot(), o.HandleGeneration()}; }

// Uniform in [0, 1) from the module's stream.
float Unit(Tweens& m) { return static_cast<float>(m.NextRandom() >> 8) / 16777216.f; }

// Draws points in a cube and keeps those inside the unit ball, since normalising the cube's
// corners too would favour the diagonals. Very short vectors are drawn again because dividing by
// their length would magnify rounding. The number of random draws therefore varies from call to
// call.
Vector3 RandomDirection(Tweens& m) {
    for (;;) {
        const Vector3 v(Unit(m) * 2 - 1, Unit(m) * 2 - 1, Unit(m) * 2 - 1);
        const float len = glm::length(v);
        if (len > 0.05f && len <= 1) return v / len;
    }
}

// A unit vector at `degrees` from `dir`, around a random perpendicular axis.
Vector3 Deflect(Tweens& m, const Vector3& dir, float degrees) {
    Vector3 axis = glm::cross(dir, RandomDirection(m));
    // A random direction almost parallel to `dir` gives a cross product near zero, which cannot be
    // normalised. The fallback crosses with X, or with Y when `dir` already lies mostly along X,
    // so the new axis has a usable length.
    if (glm::length(axis) < 1e-4f) axis = glm::cross(dir, std::abs(dir.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0));
    return glm::normalize(glm::angleAxis(glm::radians(degrees), glm::normalize(axis)) * dir);
}

// Works out the whole jitter path once in Begin; Apply then only interpolates along it. The
// offsets are added to the local scale found at the start.
struct ShakeNode : TweenNode {
    Transform* target = nullptr;
    Vector3 strength{1, 1, 1};
    int vibrato = 10;
    float randomness = 90;
    bool fadeOut = true;
    Vector3 start{1, 1, 1};
    std::vector<Vector3> points;  // offsets from start at evenly spaced times; first and last are zero

    void Begin() override {
        start = target->localScale();
        Tweens* m = Tweens::Current();
        // Vibrato is per second: 10 over 1.5 s gives 15 segments and 16 points. The minimum of 2
        // leaves at least one inner point that can move, even for a very short shake.
        const int segments = std::max(2, static_cast<int>(std::lround(vibrato * static_cast<double>(duration))));
        points.assign(segments + 1, Vector3(0));
        // With no module there is no random stream; the offsets stay zero, so Apply simply writes
        // the starting scale.
        if (!m) return;
        const float spread = std::clamp(randomness, 0.f, 180.f);
        Vector3 dir = RandomDirection(*m);
        for (int i = 1; i < segments; ++i) {
            // With 10 segments and fading on, the inner points run from 0.9 of the strength at i =
            // 1 down to 0.1 at i = 9.
            const float amplitude = fadeOut ? 1.f - static_cast<float>(i) / segments : 1.f;
            points[i] = dir * strength * amplitude;
            // Each jitter swings back through the start, turned by up to `spread`.
            dir = Deflect(*m, -dir, Unit(*m) * spread);
        }
    }
    void Apply(float e) override {
        // Progress becomes a position along the points: with 11 points, e = 0.25 gives x = 2.5,
        // halfway between points 2 and 3. Begin must have filled `points` first.
        const float x = e * static_cast<float>(points.size() - 1);
        // At e = 1 the position is the last index, so the segment is held one back: with 11
        // points, k = 9 and f = 1, which reads point 10 and not past the end.
        const size_t k = std::min(static_cast<size_t>(x), points.size() - 2);
        const float f = x - static_cast<float>(k);
        target->SetLocalScale(start + points[k] + (points[k + 1] - points[k]) * f);
    }
    void End() override { target->SetLocalScale(start); }
};

// Moves a transform in one of three modes. WorldY uses only the y of `from` and `to`, and leaves x
// and z to whatever else moves the object.
struct MoveNode : TweenNode {
    enum class Mode { World, Local, WorldY };
    Transform* target = nullptr;
    Mode mode = Mode::World;
    Vector3 from{0}, to{0};

    Vector3 Read() const { return mode == Mode::Local ? target->localPosition() : target->position(); }
    void Write(const Vector3& p) const {
        if (mode == Mode::Local) target->SetLocalPosition(p);
        else target->SetPosition(p);
    }
    // The start is read here and not in the maker, so a delayed or sequenced move sets off from
    // wherever the object is by then.
    void Begin() override { from = Read(); }
    void Apply(float e) override {
        if (mode == Mode::WorldY) {
            // The position is read afresh on each update so that x and z changes made since the
            // last one are kept.
            Vector3 p = target->position();
            p.y = from.y + (to.y - from.y) * e;
            Write(p);
        } else {
            Write(from + (to - from) * e);
        }
    }
    void End() override {
        if (mode == Mode::WorldY) {
            Vector3 p = target->position();
            p.y = to.y;
            Write(p);
        } else {
            Write(to);
        }
    }
};

// These overloads share one name so that ValueNode can blend colours, numbers and vectors with the
// same code. Alpha is blended like the other channels.
Color Lerp(const Color& a, const Color& b, float e) {
    return {a.r + (b.r - a.r) * e, a.g + (b.g - a.g) * e, a.b + (b.b - a.b) * e, a.a + (b.a - a.a) * e};
}
float Lerp(float a, float b, float e) { return a + (b - a) * e; }
Vector3 Lerp(const Vector3& a, const Vector3& b, float e) { return a + (b - a) * e; }

// Blends a value of type T and passes it to `set`. With `get` the start is read in Begin; without
// it the `from` filled in by the maker stands.
template <class T, class Set>
struct ValueNode : TweenNode {
    std::function<T()> get;  // empty: `from` was given
    Set set;
    T from{}, to{};
    void Begin() override {
        if (get) from = get();
    }
    void Apply(float e) override {
        if (set) set(Lerp(from, to, e));
    }
    // Passes the goal itself, because from + (to - from) can differ from it by rounding.
    void End() override {
        if (set) set(to);
    }
};

// A pure wait: the duration is the delay, and the only work happens in End.
struct CallNode : TweenNode {
    std::function<void()> call;
    void End() override {
        if (call) detail::RunTweenCallback(call);
    }
};

}  // namespace

namespace detail {
// Keeps parts with their start times on one time line and moves each to its own local time on
// every step. Link questions are passed on to the parts, so the sequence counts as tied to
// whatever they are tied to.
struct SequenceNode : TweenNode {
    // Holds either a tween or a callback; `called` matters only for a callback, which must run
    // once although Step visits it again.
    struct Item {
        double at = 0;
        std::shared_ptr<TweenNode> tween;  // or a callback
        std::function<void()> call;
        bool called = false;
    };
    std::vector<Item> items;
    double lastStart = 0;  // where Join places a tween

    // Records the start for Join and stretches the duration without ever shrinking it. Appending 1
    // s and then 0.5 s gives lastStart 1 and duration 1.5; joining 2 s then starts at 1 and raises
    // the duration to 3.
    void Place(double at, double length) {
        lastStart = at;
        duration = static_cast<float>(std::max(static_cast<double>(duration), at + length));
    }
    bool LinksAlive() const override {
        if (!TweenNode::LinksAlive()) return false;
        for (const Item& it : items)
            if (it.tween && !it.tween->LinksAlive()) return false;
        return true;
    }
    bool HasLinks() const override {
        if (TweenNode::HasLinks()) return true;
        for (const Item& it : items)
            if (it.tween && it.tween->HasLinks()) return true;
        return false;
    }
    bool TiedTo(uint32_t slot, uint32_t generation) const override {
        if (TweenNode::TiedTo(slot, generation)) return true;
        for (const Item& it : items)
            if (it.tween && it.tween->TiedTo(slot, generation)) return true;
        return false;
    }
    void Step(double local) override {
        // The sequence's ease bends the time line itself: with InQuad over 2 s, local time 1 gives
        // 0.25 * 2 = 0.5 s. A zero duration skips the division.
        const double pos = duration > 0 ? Evaluate(ease, static_cast<float>(local / duration)) * static_cast<double>(duration)
                                        : local;
        // Parts in the order they were added: at one time, earlier parts run first.
        // Indices, not references: a callback may add parts.
        for (size_t i = 0; i < items.size(); ++i) {
            // Skips instead of stopping, since Insert can put an early part behind a later one in
            // the list.
            if (pos + kTweenEpsilon < items[i].at) continue;
            if (std::shared_ptr<TweenNode> t = items[i].tween) {
                // Limited to the part's length, so a long frame that passes its end still lands
                // exactly there.
                t->Goto(std::min(pos - items[i].at, t->Length()));
            } else if (!items[i].called) {
                // Marked before the call, so that stepping the sequence again from inside the
                // callback does not run it twice.
                items[i].called = true;
                // Runs a copy, because a callback that adds parts can reallocate `items` and move
                // the stored function while it is running.
                std::function<void()> fn = items[i].call;
                RunTweenCallback(fn);
            }
            // A part or callback may have killed the sequence; the remaining parts and the finish
            // must then not run.
            if (killed) return;
        }
        // Compares unbent local time with the duration as it is now, so a callback that appended a
        // longer part postpones the finish.
        if (local + kTweenEpsilon >= duration) Finish();
    }
};
}  // namespace detail

namespace {

// Registers a new node with the running world's module; null (and a message) when there is none.
template <class N>
std::shared_ptr<N> Make(const char* what) {
    // The node joins the module while its fields still have their defaults; each maker fills them
    // in before returning its handle.
    Tweens* m = Tweens::Current();
    if (!m) {
        Debug::LogError(std::string(what) + ": no tween module in the running world");
        return nullptr;
    }
    auto node = std::make_shared<N>();
    m->Add(node);
    return node;
}

// NaN also becomes 0, because the comparison is false for it.
float NonNegative(float seconds) { return seconds > 0 ? seconds : 0; }

}  // namespace

// Kept as a weak pointer, so a handle does not extend the node's life. A null node gives an empty,
// inactive handle, which is how makers report failure.
Tween::Tween(std::shared_ptr<detail::TweenNode> node) : node_(node) {}

bool Tween::IsActive() const {
    auto n = node_.lock();
    return n && !n->Finished() && n->LinksAlive();
}

// Only sets a flag, which makes it usable from inside a running callback; SequenceNode::Step
// checks it after each part.
void Tween::Kill() {
    if (auto n = node_.lock()) n->killed = true;
}

// The links are checked before the jump because the final values would be written through a raw
// pointer to the target.
void Tween::Complete() {
    auto n = node_.lock();
    if (!n || n->Finished() || !n->LinksAlive()) return;
    n->Goto(n->Length());
}

// Replaces an earlier callback instead of adding a second one.
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (auto n = node_.lock(); n && !n->Finished()) n->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::SetRealTime(bool realTime) {
    if (auto n = node_.lock()) {
        // A top-level node changes clock through the module. A nested one follows its sequence's
        // time, so just its flag is set.
        Tweens* m = Tweens::Current();
        if (m && !n->nested) m->SwitchClock(*n, realTime);
        else n->realTime = realTime;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto n = node_.lock()) n->delay = NonNegative(seconds);
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto n = node_.lock()) n->ease = ease;
    return *this;
}

Tween& Tween::SetLink(const Object& object) {
    if (auto n = node_.lock()) n->links.push_back(LinkOf(object));
    return *this;
}

// ---------------------------------------------------------------- makers

Tween Tween::ShakeScale(Transform& target, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return ShakeScale(target, duration, Vector3(strength), vibrato, randomness, fadeOut);
}

Tween Tween::ShakeScale(Transform& target, float duration, const Vector3& strength, int vibrato, float randomness,
                        bool fadeOut) {
    auto n = Make<ShakeNode>("ShakeScale");
    if (!n) return {};
    n->target = &target;
    // The node stores a bare Transform pointer; this link to its game object is what tells when
    // that pointer may no longer be used.
    n->links.push_back(LinkOf(target.gameObject()));
    n->duration = NonNegative(duration);
    n->strength = strength;
    n->vibrato = std::max(vibrato, 1);
    n->randomness = randomness;
    n->fadeOut = fadeOut;
    return Tween(n);
}

namespace {
std::shared_ptr<MoveNode> MakeMove(Transform& target, MoveNode::Mode mode, const Vector3& to, float duration) {
    auto n = Make<MoveNode>("Move");
    if (!n) return nullptr;
    n->target = &target;
    n->links.push_back(LinkOf(target.gameObject()));
    n->mode = mode;
    n->to = to;
    n->duration = NonNegative(duration);
    return n;
}
}  // namespace

Tween Tween::Move(Transform& target, const Vector3& to, float duration) {
    return Tween(MakeMove(target, MoveNode::Mode::World, to, duration));
}

// The zeros for x and z are placeholders that WorldY mode does not write.
Tween Tween::MoveY(Transform& target, float y, float duration) {
    return Tween(MakeMove(target, MoveNode::Mode::WorldY, Vector3(0, y, 0), duration));
}

Tween Tween::LocalMove(Transform& target, const Vector3& to, float duration) {
    return Tween(MakeMove(target, MoveNode::Mode::Local, to, duration));
}

Tween Tween::ColorTo(const Object& target, std::function<Color()> get, std::function<void(const Color&)> set,
                     const Color& to, float duration) {
    auto n = Make<ValueNode<Color, std::function<void(const Color&)>>>("ColorTo");
    if (!n) return {};
    n->links.push_back(LinkOf(target));
    n->get = std::move(get);
    n->set = std::move(set);
    n->to = to;
    n->duration = NonNegative(duration);
    return Tween(n);
}

Tween Tween::ColorTo(Graphic& widget, const Color& to, float duration) {
    Graphic* g = &widget;  // used only while the link says the widget lives
    return ColorTo(widget, [g] { return g->color; }, [g](const Color& c) { g->color = c; }, to, duration);
}

Tween Tween::To(const Object& target, std::function<float()> get, std::function<void(float)> set, float to,
                float duration) {
    auto n = Make<ValueNode<float, std::function<void(float)>>>("To");
    if (!n) return {};
    n->links.push_back(LinkOf(target));
    n->get = std::move(get);
    n->set = std::move(set);
    n->to = to;
    n->duration = NonNegative(duration);
    return Tween(n);
}

namespace {
// Leaves `get` empty so that Begin keeps the given `from`, and adds no link, which makes the tween
// free-standing.
template <class T, class Set>
std::shared_ptr<TweenNode> MakeValue(const T& from, const T& to, float duration, Set set) {
    auto n = Make<ValueNode<T, Set>>("Value");
    if (!n) return nullptr;
    n->from = from;
    n->to = to;
    n->set = std::move(set);
    n->duration = NonNegative(duration);
    return n;
}
}  // namespace

Tween Tween::Value(float from, float to, float duration, std::function<void(float)> set) {
    return Tween(MakeValue(from, to, duration, std::move(set)));
}

Tween Tween::Value(const Vector3& from, const Vector3& to, float duration, std::function<void(const Vector3&)> set) {
    return Tween(MakeValue(from, to, duration, std::move(set)));
}

Tween Tween::Value(const Color& from, const Color& to, float duration, std::function<void(const Color&)> set) {
    return Tween(MakeValue(from, to, duration, std::move(set)));
}

Tween Tween::DelayedCall(float seconds, std::function<void()> fn, bool realTime) {
    auto n = Make<CallNode>("DelayedCall");
    if (!n) return {};
    n->call = std::move(fn);
    n->duration = NonNegative(seconds);
    // The clock is set through the handle because the node is already registered, and SetRealTime
    // takes care of the switch.
    Tween t(n);
    t.SetRealTime(realTime);
    return t;
}

int Tween::KillTweensOf(const Object& object) {
    Tweens* m = Tweens::Current();
    return m ? m->KillTiedTo(object.HandleSlot(), object.HandleGeneration()) : 0;
}

// ---------------------------------------------------------------- sequences

Sequence Sequence::New() {
    auto n = Make<detail::SequenceNode>("Sequence");
    return n ? Sequence(n) : Sequence();
}

namespace {
// The node of `tween`, taken from the top level so that only the sequence drives it.
std::shared_ptr<TweenNode> Adopt(const std::shared_ptr<TweenNode>& self, const std::weak_ptr<TweenNode>& part) {
    std::shared_ptr<TweenNode> n = part.lock();
    Tweens* m = Tweens::Current();
    // A sequence added to itself would make the link checks recurse without end.
    if (!n || !m || n == self) return nullptr;
    // A part must be fresh: its start is still to be captured when the sequence reaches it, and
    // two drivers would fight over its time.
    if (n->nested || n->started || n->Finished()) {
        Debug::LogWarning("Sequence: a tween that already runs elsewhere cannot be added");
        return nullptr;
    }
    return m->Take(n.get());
}
}  // namespace

namespace {
// Adds `part` to the sequence `seq`, starting at the time `startOf` picks from the sequence.
template <class StartOf>
void AddPart(const std::weak_ptr<TweenNode>& seq, const std::weak_ptr<TweenNode>& part, StartOf startOf) {
    // The cast relies on the callers being Sequence methods, whose node New creates as a
    // SequenceNode.
    auto self = std::static_pointer_cast<detail::SequenceNode>(seq.lock());
    if (!self) return;
    if (auto adopted = Adopt(self, part)) {
        // The start is picked before Place changes the duration and lastStart it may be read from.
        const double at = startOf(*self);
        self->items.push_back({at, adopted, {}, false});
        // The length is read once, so a part's timing should be set before it is added; later
        // changes do not move the time line.
        self->Place(at, adopted->Length());
    }
}
}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
    AddPart(node_, tween.node_, [](const detail::SequenceNode& s) { return static_cast<double>(s.duration); });
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    AddPart(node_, tween.node_, [](const detail::SequenceNode& s) { return static_cast<double>(s.lastStart); });
    return *this;
}

// Also becomes the start that a following Join uses, even when it lies before the end of the time
// line.
Sequence& Sequence::Insert(float at, const Tween& tween) {
    const double start = NonNegative(at);
    AddPart(node_, tween.node_, [start](const detail::SequenceNode&) { return start; });
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (auto self = std::static_pointer_cast<detail::SequenceNode>(node_.lock()))
        self->Place(self->duration, NonNegative(seconds));
    return *this;
}

// Does not go through Place, as a call has no length; a Join after it still lines up with the
// tween or interval before.
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (auto self = std::static_pointer_cast<detail::SequenceNode>(node_.lock()))
        self->items.push_back({static_cast<double>(self->duration), nullptr, std::move(fn), false});
    return *this;
}

}  // namespace platform
