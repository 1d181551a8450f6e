#pragma once
// The running game: every object, the clocks, the routines and delayed calls,
// and the engine modules. One world exists at a time (World::Current()).
//
// The frame, in this order:
//   1. clocks: real frame time; game frame time = real × time scale
//   2. OnStart for components that are shown and have not started
//   3. physics: for each whole 0.02 s of game time: OnPhysicsStep, then the
//      physics module's step (kinematic sync, simulate, write back, OnContact)
//   4. input: this frame's touches
//   5. OnUpdate on every shown, enabled component, in creation order
//   6. routines resume, delayed calls run, tweens advance
//   7. animation advances
//   8. OnLateUpdate
//   9. end of frame: destructions, then a requested scene load
//  10. render
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Module.h"
#include "platform/core/Routine.h"

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace platform {

struct Clock {
    double time = 0;            // game seconds since start
    double realTime = 0;        // real seconds since start
    float deltaTime = 0;        // game seconds of this frame
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    double physicsAccumulator = 0;
    long long frameCount = 0;   // frames begun
    bool inPhysicsStep = false;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The running world; stops the program if there is none.
    static World& Current();
    static World* CurrentOrNull();

    // ---- objects ----
    // A new empty shown object at the top of the hierarchy.
    GameObject* CreateObject(const std::string& name = "GameObject");
    // Takes ownership of a built hierarchy (objects in build order) and gives
    // every component of a shown object its OnCreate, in that order.
    void Adopt(std::vector<std::unique_ptr<GameObject>> objects);
    // Destroys an object (with its subtree) or a component at the end of this
    // frame, or after `delay` seconds of game time.
    void Destroy(Object* target, float delay = 0);
    // Keeps a top-level object (and its subtree) across scene loads.
    void DontDestroyOnLoad(GameObject& object);
    // Destroys every object not kept across loads, now (used by scene loading).
    void UnloadScene();
    // Every object in creation order (hidden ones included).
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    // Components of kind T on shown objects, in creation order.
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (Component* c : IndexOf<T>())
            if (!c->removed_ && c->shown_) out.push_back(static_cast<T*>(c));
        return out;
    }
    template <class T>
    T* FindObjectOfType() const {
        for (Component* c : IndexOf<T>())
            if (!c->removed_ && c->shown_) return static_cast<T*>(c);
        return nullptr;
    }
    // The same components as FindObjectsOfType, in the same order, handed to `each` one by one
    // without building a list (a per-frame look that only reads). `each` must not add or
    // destroy components of kind T; returning false from it stops the walk.
    template <class T, class Each>
    void ForEachObjectOfType(Each&& each) const {
        for (Component* c : IndexOf<T>())
            if (!c->removed_ && c->shown_ && !each(static_cast<T*>(c))) return;
    }
    // Every component of kind T (hidden ones included), in creation order. The
    // list for a kind is built on first use and kept up to date from then on,
    // so services that look their components up every frame pay for those only.
    template <class T>
    const std::vector<Component*>& IndexOf() const {
        const size_t slot = KindSlot<T>();
        if (slot >= kindIndex_.size()) kindIndex_.resize(slot + 1);
        std::unique_ptr<KindIndex>& index = kindIndex_[slot];
        if (!index) index = BuildIndex(slot, [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; });
        return index->members;
    }
    // Components of every kind, in creation order (hidden ones included).
    const std::vector<Component*>& components() const { return components_; }

    // ---- the frame ----
    // Runs one frame of `realDeltaTime` real seconds.
    void Frame(float realDeltaTime);
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }

    // ---- routines and delayed calls ----
    void StartRoutine(Component& owner, Routine routine);
    void StopRoutines(const Component& owner);
    size_t RoutineCount() const { return routines_.size(); }
    // Calls `fn` after `seconds` (game or real). With an owner the call ends with
    // it; without one it is dropped when a scene loads.
    void AddTimer(float seconds, bool realTime, std::function<void()> fn, const Object* owner = nullptr);
    void CancelTimers(const Object& owner);

    // ---- modules ----
    void AddModule(std::unique_ptr<Module> module);
    // The first module of kind M, or null. Asked many times a frame (every touch
    // read, every sound): the answer is kept per kind until a module is added.
    template <class M>
    M* Get() const {
        const size_t slot = KindSlot<M>();
        if (slot >= moduleFound_.size()) moduleFound_.resize(slot + 1);
        FoundModule& found = moduleFound_[slot];
        if (!found.known) {
            found.module = nullptr;
            for (auto& m : modules_)
                if (M* t = dynamic_cast<M*>(m.get())) {
                    found.module = t;
                    break;
                }
            found.known = true;
        }
        return static_cast<M*>(found.module);
    }

    // Set by a module when the run cannot go on (a scene that failed to load at start).
    void Fail(int exitCode, const std::string& message);
    int exitCode() const { return exitCode_; }
    const std::string& failure() const { return failure_; }

private:
    friend class GameObject;
    friend class Component;
    struct RoutineSlot {
        Routine::Handle handle;
        Component* owner;
        uint32_t slot, generation;
        bool dead = false;
        // The wait in clock values, so checking 10,000 waiting routines stays in this array
        // (a condition's predicate is in the routine's own frame).
        detail::WaitKind kind = detail::WaitKind::None;
        double until = 0;
        long long sinceFrame = 0;  // the frame it suspended in; it never resumes in that frame
    };
    struct Timer {
        double until;
        long long sinceFrame;
        bool realTime;
        bool hasOwner;
        uint32_t slot, generation;
        std::function<void()> fn;
        bool dead = false;
    };

    struct KindIndex {
        bool (*is)(const Component*);
        std::vector<Component*> members;
    };
    // A number for each kind asked for, the same in every world: its place in kindIndex_
    // (a component kind) or moduleFound_ (a module kind).
    static size_t NextKindSlot();
    template <class T>
    static size_t KindSlot() {
        static const size_t slot = NextKindSlot();
        return slot;
    }
    struct FoundModule {
        bool known = false;
        void* module = nullptr;  // an M*, for the kind of its slot
    };
    std::unique_ptr<KindIndex> BuildIndex(size_t slot, bool (*is)(const Component*)) const;
    void Register(Component& c);
    void CreateComponent(Component& c);
    void ShownChanged(GameObject& go, bool shown);
    void StartPending();
    void PhysicsSteps();
    void ResumeRoutines();
    void RunTimers();
    void ProcessDestroyQueue();
    void DestroyNow(GameObject& go);
    void RemoveComponent(Component& c);
    void Resume(size_t index);
    template <class Call>
    void RunEach(std::vector<Component*>& list, uint8_t lackBit, Call call);
    // Where a component of creation order `order` goes in a frame list (kept in creation order).
    static size_t After(const std::vector<Component*>& list, uint64_t order);
    void Unpark(Component& c);
    void Compact();
    void ReapRoutines();

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;   // creation order
    // By kind slot; null for kinds not asked for yet. Held by pointer, so a list
    // handed out stays where it is when a later kind grows the table.
    mutable std::vector<std::unique_ptr<KindIndex>> kindIndex_;
    // Per dynamic type (its type_info, one per type in the program), per kind
    // slot: -1 not known yet, else whether it belongs. New components are
    // sorted into the kind lists without a cast for each list.
    mutable std::unordered_map<const std::type_info*, std::vector<signed char>> belongs_;
    std::vector<Component*> updaters_;     // may have OnUpdate
    std::vector<Component*> lateUpdaters_; // may have OnLateUpdate
    std::vector<Component*> physicsSteppers_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> spareStart_;  // empty; its room is lent to pendingStart_ each frame
    // The frame list being run and the place in it; components shown meanwhile
    // that go back into it before that place, added once the pass is over.
    std::vector<Component*>* running_ = nullptr;
    size_t runningAt_ = 0;
    std::vector<Component*> deferred_;
    // Routines may start routines while they run: slots are reached by index, never held across a resume.
    std::vector<RoutineSlot> routines_;
    int resuming_ = 0;  // routines running now; their slots are not reaped until they are done
    std::vector<Timer> timers_;
    std::vector<Object*> destroyQueue_;
    // Since the last compaction: objects that lost a component, and objects destroyed
    // (repeats allowed), so it need not look at every object.
    std::vector<GameObject*> lostComponents_;
    std::vector<GameObject*> died_;
    std::vector<std::unique_ptr<Module>> modules_;
    mutable std::vector<FoundModule> moduleFound_;  // by kind slot; emptied when a module is added
    Clock clock_;
    uint64_t nextOrder_ = 1;
    bool needsCompact_ = false;
    size_t deadRoutines_ = 0;  // reaping is skipped while none ended
    int exitCode_ = 0;
    std::string failure_;
};

// Shorthands for game code, acting on the current world.
void Destroy(Object* target, float delay = 0);
inline void Destroy(Object& target, float delay = 0) { Destroy(&target, delay); }
void DontDestroyOnLoad(GameObject& object);
template <class T>
std::vector<T*> FindObjectsOfType() { return World::Current().FindObjectsOfType<T>(); }
template <class T>
T* FindObjectOfType() { return World::Current().FindObjectOfType<T>(); }

}  // namespace platform
