#pragma once

#include "engine/routine/Coroutine.h"

#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

struct RoutineState;

// A timed routine: a C++20 coroutine that waits on frames, seconds (game or
// real time), conditions, tweens or other routines. It does nothing until it
// is started on a component (Component::StartRoutine), which then owns it:
// deactivating or destroying the component's object stops it and frees its
// frame. Awaiting a Routine from inside another runs it to its end as part of
// the awaiting routine (same owner, stopped together).
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        coro::coroutine_handle<> await_suspend(Handle finished) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineState* Root = nullptr;          // scheduler entry the frame runs under
        coro::coroutine_handle<> Continuation;  // awaiting parent, if nested

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    struct ChildAwaiter {
        Handle Child;
        bool await_ready() const noexcept { return !Child || Child.done(); }
        coro::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            m_Handle = std::exchange(other.m_Handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(m_Handle); }
    bool Done() const { return !m_Handle || m_Handle.done(); }

    // `co_await SomeRoutine();` runs the child until it finishes.
    ChildAwaiter operator co_await() && noexcept { return ChildAwaiter{m_Handle}; }

    Handle Release() { return std::exchange(m_Handle, {}); }

private:
    explicit Routine(Handle handle) : m_Handle(handle) {}
    void Reset() {
        if (m_Handle) m_Handle.destroy();
        m_Handle = {};
    }

    Handle m_Handle;
};

} // namespace engine
