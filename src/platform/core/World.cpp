#include "platform/core/World.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
World* gCurrent = nullptr;
// Waits end at their clock value; the epsilon absorbs float sums of frame times
// (60 × 1/60 must reach 1 s).
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

World::World() {
    if (gCurrent) {
        std::fprintf(stderr, "fatal: a second world was created while one is running\n");
        std::abort();
    }
    gCurrent = this;
}

World::~World() {
    // Routines first: their frames may hold references into components.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    timers_.clear();
    for (Component* c : components_)
        for (auto& m : modules_) m->ComponentRemoved(*c);
    components_.clear();
    kindIndex_.clear();
    updaters_.clear();
    lateUpdaters_.clear();
    physicsSteppers_.clear();
    pendingStart_.clear();
    for (auto& o : objects_) {
        for (auto& c : o->components_) c->removed_ = true;
        o->world_ = nullptr;
    }
    objects_.clear();
    modules_.clear();
    gCurrent = nullptr;
}

World& World::Current() {
    if (!gCurrent) {
        std::fprintf(stderr, "fatal: no world is running\n");
        std::abort();
    }
    return *gCurrent;
}

World* World::CurrentOrNull() { return gCurrent; }

// ---------------------------------------------------------------- objects

GameObject* World::CreateObject(const std::string& name) {
    std::vector<std::unique_ptr<GameObject>> one;
    one.push_back(std::make_unique<GameObject>(name));
    GameObject* raw = one.back().get();
    Adopt(std::move(one));
    return raw;
}

size_t World::NextKindSlot() {
    static size_t next = 0;
    return next++;
}

std::unique_ptr<World::KindIndex> World::BuildIndex(size_t slot, bool (*is)(const Component*)) const {
    auto index = std::make_unique<KindIndex>(KindIndex{is, {}});
    for (Component* c : components_) {
        if (c->removed_) continue;
        if (detail::Belongs(belongs_[&typeid(*c)], slot, [&] { return is(c); })) index->members.push_back(c);
    }
    return index;
}

void World::Register(Component& c) {
    c.order_ = nextOrder_++;
    c.shown_ = c.owner_->activeInHierarchy();
    components_.push_back(&c);
    if (!kindIndex_.empty()) {
        std::vector<signed char>& known = belongs_[&typeid(c)];
        for (size_t slot = 0; slot < kindIndex_.size(); ++slot) {
            KindIndex* index = kindIndex_[slot].get();
            if (index && detail::Belongs(known, slot, [&] { return index->is(&c); })) index->members.push_back(&c);
        }
    }
    updaters_.push_back(&c);
    lateUpdaters_.push_back(&c);
    physicsSteppers_.push_back(&c);
}

void World::CreateComponent(Component& c) {
    if (c.created_ || c.removed_) return;
    c.created_ = true;
    c.OnCreate();
    pendingStart_.push_back(&c);
}

void World::Adopt(std::vector<std::unique_ptr<GameObject>> objects) {
    std::vector<GameObject*> adopted;
    adopted.reserve(objects.size());
    for (auto& o : objects) {
        o->world_ = this;
        adopted.push_back(o.get());
        for (auto& c : o->components_) Register(*c);
        objects_.push_back(std::move(o));
    }
    for (GameObject* o : adopted) {
        if (!o->transform.parent()) o->RefreshShown(true);
    }
    for (GameObject* o : adopted)
        for (auto& c : o->components_) c->shown_ = o->activeInHierarchy();
    // OnCreate in build order; an OnCreate may hide objects built after it.
    for (GameObject* o : adopted) {
        if (!o->activeInHierarchy()) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) CreateComponent(*o->components_[i]);
    }
}

void World::Destroy(Object* target, float delay) {
    if (!target || !target->Alive()) return;
    if (delay > 0) {
        const uint32_t slot = target->HandleSlot(), gen = target->HandleGeneration();
        AddTimer(delay, false, [this, target, slot, gen] {
            if (detail::Handles::Alive(slot, gen)) Destroy(target, 0);
        }, target);
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        if (go->pendingDestroy_) return;
        go->pendingDestroy_ = true;
    }
    destroyQueue_.push_back(target);
}

void World::DontDestroyOnLoad(GameObject& object) { object.transform.root().gameObject().keepOnLoad_ = true; }

void World::UnloadScene() {
    for (auto& o : objects_)
        if (!o->transform.parent() && !o->keepOnLoad_) Destroy(o.get());
    ProcessDestroyQueue();
    // Free-standing calls belong to the scene that scheduled them.
    for (auto& t : timers_)
        if (!t.hasOwner) t.dead = true;
    for (auto& m : modules_) m->SceneUnloaded();
}

void World::ShownChanged(GameObject& go, bool shown) {
    for (auto& c : go.components_) {
        c->shown_ = shown;
        if (shown && c->parked_) Unpark(*c);
    }
    if (shown) {
        for (size_t i = 0; i < go.components_.size(); ++i) CreateComponent(*go.components_[i]);
    } else {
        for (auto& c : go.components_) StopRoutines(*c);
    }
    for (auto& m : modules_) m->ShownChanged(go, shown);
}

void World::RemoveComponent(Component& c) {
    if (c.removed_) return;
    StopRoutines(c);
    CancelTimers(c);
    if (c.created_) c.OnDestroy();
    c.MarkDestroyed();
    c.removed_ = true;
    GameObject::StructureChanged();
    if (c.LaysOutInterface()) GameObject::InterfaceChanged();
    needsCompact_ = true;
    if (c.owner_) lostComponents_.push_back(c.owner_);
    for (auto& m : modules_) m->ComponentRemoved(c);
}

void World::DestroyNow(GameObject& go) {
    // Children first, so a parent's OnDestroy still finds its own components intact.
    for (Transform* child : std::vector<Transform*>(go.transform.children())) DestroyNow(child->gameObject());
    for (auto& c : go.components_) RemoveComponent(*c);
    CancelTimers(go);
    go.MarkDestroyed();
    needsCompact_ = true;
    died_.push_back(&go);
}

void World::ProcessDestroyQueue() {
    // OnDestroy may destroy more; loop until the queue stays empty.
    while (!destroyQueue_.empty()) {
        std::vector<Object*> batch;
        batch.swap(destroyQueue_);
        for (Object* o : batch) {
            if (!o->Alive()) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) DestroyNow(*go);
            else if (auto* c = dynamic_cast<Component*>(o)) RemoveComponent(*c);
        }
    }
    ReapRoutines();
    if (needsCompact_) Compact();
}

void World::Compact() {
    needsCompact_ = false;
    auto gone = [](Component* c) { return c->removed_; };
    std::erase_if(components_, gone);
    for (auto& index : kindIndex_)
        if (index) std::erase_if(index->members, gone);
    std::erase_if(updaters_, gone);
    std::erase_if(lateUpdaters_, gone);
    std::erase_if(physicsSteppers_, gone);
    std::erase_if(pendingStart_, gone);
    std::erase_if(deferred_, gone);
    // Only the objects that lost components or died since the last pass are touched:
    // every one of them is still held (objects are freed here alone).
    for (GameObject* o : lostComponents_)
        if (o->Alive()) std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->removed_; });
    lostComponents_.clear();
    if (died_.empty()) return;
    // Unlink dead objects from the hierarchy before freeing them.
    for (GameObject* o : died_)
        if (Transform* p = o->transform.parent(); p && p->gameObject().Alive()) p->DetachChild(&o->transform);
    died_.clear();
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o->Alive(); });
}

// ---------------------------------------------------------------- the frame

void World::Frame(float realDt) {
    // 1. clocks
    clock_.frameCount++;
    clock_.unscaledDeltaTime = realDt;
    clock_.deltaTime = realDt * clock_.timeScale;
    clock_.realTime += realDt;
    clock_.time += clock_.deltaTime;

    // 2. start
    StartPending();

    // 3. physics
    PhysicsSteps();

    // 4. input
    for (auto& m : modules_) m->ReadInput();

    // 5. update
    RunEach(updaters_, Component::kLacksUpdate, [](Component* c) { c->OnUpdate(); });

    // 6. routines, delayed calls, tweens
    ResumeRoutines();
    RunTimers();
    for (auto& m : modules_) m->AfterUpdate();

    // 7. animation
    for (auto& m : modules_) m->Animate();

    // 8. late update
    RunEach(lateUpdaters_, Component::kLacksLateUpdate, [](Component* c) { c->OnLateUpdate(); });

    // 9. end of frame
    ProcessDestroyQueue();
    for (auto& m : modules_) m->EndOfFrame();

    // 10. render
    for (auto& m : modules_) m->Render();
}

template <class Call>
void World::RunEach(std::vector<Component*>& list, uint8_t lackBit, Call call) {
    // Index loop: callbacks may add components (they are not started yet, so
    // skipped) and show objects whose parked components go back into the list
    // (see Unpark).
    bool prune = false;
    running_ = &list;
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c->removed_ || !c->started_ || !c->enabled || !c->shown_) {
            prune |= c->removed_ || !c->shown_;
            continue;
        }
        runningAt_ = i;
        call(c);
        prune |= (c->lacks_ & lackBit) != 0;
    }
    running_ = nullptr;
    for (Component* c : deferred_) list.insert(list.begin() + static_cast<std::ptrdiff_t>(After(list, c->order_)), c);
    deferred_.clear();
    // Components without this callback leave the list for good, and those of
    // hidden objects until they are shown (hidden screens, pooled effects), in one pass.
    if (prune)
        std::erase_if(list, [lackBit](Component* c) {
            if (c->lacks_ & lackBit) return true;
            if (c->removed_ || c->shown_) return false;
            c->parked_ |= lackBit;
            return true;
        });
}

size_t World::After(const std::vector<Component*>& list, uint64_t order) {
    return static_cast<size_t>(
        std::upper_bound(list.begin(), list.end(), order, [](uint64_t o, const Component* c) { return o < c->creationOrder(); }) -
        list.begin());
}

void World::Unpark(Component& c) {
    const auto back = [this, &c](std::vector<Component*>& list) {
        const size_t at = After(list, c.order_);
        // Shown during a pass over this list: one that comes after the component
        // being called joins this pass, one before it waits for the pass to end
        // (it would have been passed over anyway, and the loop's place must not move).
        if (&list == running_ && at <= runningAt_) deferred_.push_back(&c);
        else list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), &c);
    };
    if (c.parked_ & Component::kLacksUpdate) back(updaters_);
    if (c.parked_ & Component::kLacksLateUpdate) back(lateUpdaters_);
    if (c.parked_ & Component::kLacksPhysicsStep) back(physicsSteppers_);
    c.parked_ = 0;
}

void World::StartPending() {
    // OnStart may create components; those start next frame, as they were created after this pass began.
    // The list taken and the one filled trade places with a spare kept between
    // frames: components waiting to be shown are listed again every frame, and a
    // fresh list each frame cost an allocation or more for them.
    std::vector<Component*> batch;
    batch.swap(spareStart_);
    batch.swap(pendingStart_);
    for (Component* c : batch) {
        if (c->removed_ || c->started_) continue;
        if (!c->isActiveAndEnabled()) {
            pendingStart_.push_back(c);
            continue;
        }
        c->started_ = true;
        c->OnStart();
    }
    batch.clear();
    spareStart_.swap(batch);
}

void World::PhysicsSteps() {
    clock_.physicsAccumulator += clock_.deltaTime;
    const double step = clock_.fixedDeltaTime;
    while (clock_.physicsAccumulator + kTimeEpsilon >= step) {
        clock_.physicsAccumulator -= step;
        clock_.inPhysicsStep = true;
        RunEach(physicsSteppers_, Component::kLacksPhysicsStep, [](Component* c) { c->OnPhysicsStep(); });
        for (auto& m : modules_) m->PhysicsStep(clock_.fixedDeltaTime);
        clock_.inPhysicsStep = false;
    }
    if (clock_.physicsAccumulator < 0) clock_.physicsAccumulator = 0;
}

// ---------------------------------------------------------------- routines

void World::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return;
    if (owner.removed_ || !owner.owner_ || !owner.owner_->activeInHierarchy()) {
        h.destroy();  // a hidden or destroyed owner cannot run routines
        return;
    }
    routines_.push_back({h, &owner, owner.HandleSlot(), owner.HandleGeneration()});
    // Runs to its first wait now, as the caller expects.
    Resume(routines_.size() - 1);
}

namespace {
[[gnu::cold]] void LogRoutineError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        Debug::LogError("routine ended by an exception");
    }
}
}  // namespace

inline void World::Resume(size_t index) {
    Routine::Handle h = routines_[index].handle;
    ++resuming_;
    h.resume();
    --resuming_;
    // The routine may have started others: the slot is looked up again.
    RoutineSlot& r = routines_[index];
    Routine::promise_type& p = h.promise();
    if (p.error) [[unlikely]] {
        LogRoutineError(p.error);
        if (!r.dead) ++deadRoutines_;
        r.dead = true;
    } else if (h.done()) {
        if (!r.dead) ++deadRoutines_;
        r.dead = true;
    } else {
        const detail::WaitState& w = p.wait;
        r.kind = w.kind;
        r.sinceFrame = clock_.frameCount;
        if (w.kind == detail::WaitKind::GameSeconds) r.until = clock_.time + w.seconds;
        else if (w.kind == detail::WaitKind::RealSeconds) r.until = clock_.realTime + w.seconds;
    }
}

void World::StopRoutines(const Component& owner) {
    for (auto& r : routines_) {
        if (r.owner == &owner && !r.dead) {
            r.dead = true;
            ++deadRoutines_;
            // A routine may stop itself while running; its frame is freed after it suspends.
        }
    }
}

void World::ResumeRoutines() {
    const size_t n = routines_.size();  // routines started during this pass wait for the next frame
    // Resuming is mostly waiting on memory: the frames of the routines a few
    // places ahead are fetched meanwhile.
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) __builtin_prefetch(routines_[i + kAhead].handle.address());
        RoutineSlot& r = routines_[i];
        if (r.dead) continue;
        if (!detail::Handles::Alive(r.slot, r.generation)) {
            r.dead = true;
            ++deadRoutines_;
            continue;
        }
        if (r.sinceFrame >= clock_.frameCount) continue;
        bool ready = false;
        const detail::WaitKind kind = r.kind;
        switch (kind) {
            case detail::WaitKind::None:
            case detail::WaitKind::Frame: ready = true; break;
            case detail::WaitKind::GameSeconds: ready = clock_.time + kTimeEpsilon >= r.until; break;
            case detail::WaitKind::RealSeconds: ready = clock_.realTime + kTimeEpsilon >= r.until; break;
            case detail::WaitKind::Condition: {
                const detail::WaitState& w = r.handle.promise().wait;
                ++resuming_;  // the predicate is game code too
                ready = w.check(w.context);
                --resuming_;
                break;
            }
        }
        if (!ready) continue;
        if (kind == detail::WaitKind::Condition) {
            // The predicate may have started routines (moving `r`), or destroyed
            // or hidden the owner.
            const RoutineSlot& now = routines_[i];
            if (now.dead || !detail::Handles::Alive(now.slot, now.generation)) continue;
        }
        Resume(i);
    }
    ReapRoutines();
}

void World::ReapRoutines() {
    if (deadRoutines_ == 0 || resuming_ > 0) return;
    deadRoutines_ = 0;
    // Free frames of routines that ended or were stopped (never while they run).
    for (auto& r : routines_)
        if (r.dead && r.handle) {
            r.handle.destroy();
            r.handle = {};
        }
    std::erase_if(routines_, [](const RoutineSlot& r) { return !r.handle; });
}

// ---------------------------------------------------------------- delayed calls

void World::AddTimer(float seconds, bool realTime, std::function<void()> fn, const Object* owner) {
    Timer t;
    t.realTime = realTime;
    t.until = (realTime ? clock_.realTime : clock_.time) + seconds;
    t.sinceFrame = clock_.frameCount;
    t.hasOwner = owner != nullptr;
    t.slot = owner ? owner->HandleSlot() : 0;
    t.generation = owner ? owner->HandleGeneration() : 0;
    t.fn = std::move(fn);
    timers_.push_back(std::move(t));
}

void World::CancelTimers(const Object& owner) {
    for (auto& t : timers_)
        if (t.hasOwner && t.slot == owner.HandleSlot() && t.generation == owner.HandleGeneration()) t.dead = true;
}

void World::RunTimers() {
    const size_t n = timers_.size();
    for (size_t i = 0; i < n; ++i) {
        Timer& t = timers_[i];
        if (t.dead || t.sinceFrame >= clock_.frameCount) continue;
        if (t.hasOwner && !detail::Handles::Alive(t.slot, t.generation)) {
            t.dead = true;
            continue;
        }
        const double now = t.realTime ? clock_.realTime : clock_.time;
        if (now + kTimeEpsilon < t.until) continue;
        t.dead = true;
        auto fn = std::move(t.fn);  // the call may add timers and move the vector
        fn();
    }
    std::erase_if(timers_, [](const Timer& t) { return t.dead; });
}

// ---------------------------------------------------------------- modules

void World::AddModule(std::unique_ptr<Module> module) {
    modules_.push_back(std::move(module));
    moduleFound_.clear();
}

void World::Fail(int exitCode, const std::string& message) {
    if (exitCode_ == 0) {
        exitCode_ = exitCode;
        failure_ = message;
    }
}

// ---------------------------------------------------------------- shorthands

void Destroy(Object* target, float delay) { World::Current().Destroy(target, delay); }
void DontDestroyOnLoad(GameObject& object) { World::Current().DontDestroyOnLoad(object); }

// ---------------------------------------------------------------- Time

float Time::deltaTime() {
    const Clock& c = World::Current().clock();
    return c.inPhysicsStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::unscaledDeltaTime() { return World::Current().clock().unscaledDeltaTime; }
double Time::time() { return World::Current().clock().time; }
double Time::realtimeSinceStartup() { return World::Current().clock().realTime; }
float Time::timeScale() { return World::Current().clock().timeScale; }
void Time::SetTimeScale(float scale) { World::Current().clock().timeScale = scale < 0 ? 0 : scale; }
float Time::fixedDeltaTime() { return World::Current().clock().fixedDeltaTime; }
long long Time::frameCount() { return World::Current().clock().frameCount; }

}  // namespace platform
