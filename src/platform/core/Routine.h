#pragma once
// Timed routines on C++20 coroutines. A member function returning Routine may
// `co_await` the waits below; the world resumes it in frame step 6. A routine
// ends with its owner component (destroyed, or its object hidden) and never
// resumes into a destroyed owner. A routine that throws is logged and ended.
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace platform {

namespace detail {
enum class WaitKind { None, Frame, GameSeconds, RealSeconds, Condition };
struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;                // clock value that ends the wait
    long long sinceFrame = 0;        // the frame it was suspended in; never resumes in that frame
    std::function<bool()> condition; // for WaitUntil
};
}  // namespace detail

class Routine {
public:
    struct promise_type {
        detail::WaitState wait;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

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
// Fills the wait state from the running world's clocks.
void BeginWait(WaitState& w, WaitKind kind, double seconds, std::function<bool()> condition);
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { BeginWait(h.promise().wait, kind, seconds, std::move(condition)); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits `seconds` of game time (stopped while the time scale is 0).
inline detail::WaitAwaiter WaitForSeconds(double seconds) { return {detail::WaitKind::GameSeconds, seconds, {}}; }
// Waits `seconds` of real time, whatever the time scale.
inline detail::WaitAwaiter WaitForSecondsRealtime(double seconds) { return {detail::WaitKind::RealSeconds, seconds, {}}; }
// Waits until `condition` is true, checked once a frame from the next frame on.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {detail::WaitKind::Condition, 0, std::move(condition)};
}
// Waits until the next frame.
inline detail::WaitAwaiter NextFrame() { return {detail::WaitKind::Frame, 0, {}}; }

}  // namespace platform
