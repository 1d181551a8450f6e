#pragma once
// Timed routines on C++20 coroutines. A member function returning Routine may
// `co_await` the waits below; the world resumes it in frame step 6. A routine
// ends with its owner component (destroyed, or its object hidden) and never
// resumes into a destroyed owner. A routine that throws is logged and ended.
#include "platform/core/Coroutine.h"
#include <exception>
#include <type_traits>
#include <utility>

namespace platform {

namespace detail {
enum class WaitKind : unsigned char { None, Frame, GameSeconds, RealSeconds, Condition };
// What a routine waits for, as its awaiter left it. The awaiter lives in the
// coroutine frame while the routine is suspended, so a condition is checked in
// place: no wait object is made or copied per resume.
struct WaitState {
    WaitKind kind = WaitKind::None;
    double seconds = 0;                // for the timed waits, from the moment it suspended
    bool (*check)(void*) = nullptr;    // for WaitUntil: calls the predicate at `context`
    void* context = nullptr;
};
}  // namespace detail

class Routine {
public:
    struct promise_type {
        detail::WaitState wait;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    // Hands the coroutine frame to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

namespace detail {
// The world turns the wait into clock values as soon as the routine has suspended.
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        WaitState& w = h.promise().wait;
        w.kind = kind;
        w.seconds = seconds;
    }
    void await_resume() const noexcept {}
};

template <class Predicate>
struct ConditionAwaiter {
    Predicate condition;
    static bool Check(void* p) {
        Predicate& c = *static_cast<Predicate*>(p);
        if constexpr (std::is_constructible_v<bool, Predicate&>) {
            if (!static_cast<bool>(c)) return true;  // an empty std::function waits for nothing
        }
        return static_cast<bool>(c());
    }
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        WaitState& w = h.promise().wait;
        w.kind = WaitKind::Condition;
        w.check = &Check;
        w.context = &condition;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits `seconds` of game time (stopped while the time scale is 0).
inline detail::WaitAwaiter WaitForSeconds(double seconds) { return {detail::WaitKind::GameSeconds, seconds}; }
// Waits `seconds` of real time, whatever the time scale.
inline detail::WaitAwaiter WaitForSecondsRealtime(double seconds) { return {detail::WaitKind::RealSeconds, seconds}; }
// Waits until `condition()` is true, checked once a frame from the next frame on.
template <class Predicate>
detail::ConditionAwaiter<std::decay_t<Predicate>> WaitUntil(Predicate&& condition) {
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
    // GCC 12 builds a closure made inside a co_await expression wrongly and
    // destroys it twice. Harmless when its captures need no destructor (`this`,
    // pointers); one that owns something (a shared_ptr, a string) must be named
    // first: `auto ready = [p] { return p->done; }; co_await WaitUntil(ready);`
    static_assert(std::is_lvalue_reference_v<Predicate> ||
                      std::is_trivially_destructible_v<std::remove_reference_t<Predicate>>,
                  "WaitUntil: name a predicate that owns its captures before awaiting it (GCC 12 frees it twice)");
#endif
    return {std::forward<Predicate>(condition)};
}
// Waits until the next frame.
inline detail::WaitAwaiter NextFrame() { return {detail::WaitKind::Frame, 0}; }

}  // namespace platform
