#pragma once
// Base of everything that can be referenced weakly: game objects and components.
// Each object owns a slot in a process-wide handle table; the slot's generation
// changes when the object is destroyed, so a stale Ref reads as absent instead of
// dangling (the same idea as Box2D's generational ids).
#include <cstdint>
#include <string>
#include <typeinfo>
#include <type_traits>

namespace platform {

namespace detail {
// Slot table behind Ref<T>. Alive(slot, gen) is the whole "exists" test, inline
// because every reference test in the game comes here.
struct Handles {
    static uint32_t Acquire(uint32_t& generation);
    static void Kill(uint32_t slot);      // the object is destroyed: refs read absent
    static void Release(uint32_t slot);   // the memory is gone: the slot may be reused
    static bool Alive(uint32_t slot, uint32_t generation) { return slot < liveCount && live[slot] == generation; }

    // Per slot, the generation of the object living in it, or 0 (never issued) when
    // none is. Constant-initialised, so objects made by static initialisers find it.
    static inline constinit const uint32_t* live = nullptr;
    static inline constinit uint32_t liveCount = 0;
};
[[noreturn]] void AbsentReference(const char* typeName);
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // False once destroyed (end of the frame of Destroy), even if the memory still exists.
    bool Alive() const { return detail::Handles::Alive(slot_, generation_); }
    uint32_t HandleSlot() const { return slot_; }
    uint32_t HandleGeneration() const { return generation_; }

protected:
    void MarkDestroyed() { detail::Handles::Kill(slot_); }

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

// A weak reference to an object or component. `if (ref)` is the existence test;
// dereferencing an absent reference stops the program with a message.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) {
        if (other) Reset(other.Get());
    }

    explicit operator bool() const { return ptr_ && detail::Handles::Alive(slot_, generation_); }
    T* Get() const { return *this ? ptr_ : nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    operator T*() const { return Get(); }

    // Same target (both absent counts as equal).
    template <class U>
    bool operator==(const Ref<U>& o) const { return static_cast<const void*>(Get()) == static_cast<const void*>(o.Get()); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return !*this; }

private:
    void Reset(T* target) {
        ptr_ = target;
        if (target) {
            const Object* o = static_cast<const Object*>(target);
            slot_ = o->HandleSlot();
            generation_ = o->HandleGeneration();
        }
    }
    T* Checked() const {
        if (!*this) detail::AbsentReference(typeid(T).name());
        return ptr_;
    }

    T* ptr_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace platform
