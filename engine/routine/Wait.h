#pragma once

#include "engine/routine/RoutineScheduler.h"

#include <functional>

namespace engine {

// Awaitables for routines. Every wait suspends for at least one frame except
// a condition that already holds and a routine that already ended.

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle frame) const;
    void await_resume() const noexcept {}
};

// Seconds of game time (obeys the time scale).
struct WaitSeconds {
    float Seconds;
    explicit WaitSeconds(float seconds) : Seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle frame) const;
    void await_resume() const noexcept {}
};

// Seconds of real time (ignores the time scale).
struct WaitRealSeconds {
    float Seconds;
    explicit WaitRealSeconds(float seconds) : Seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle frame) const;
    void await_resume() const noexcept {}
};

// Until the condition holds; checked once a frame in the routine phase.
struct WaitUntil {
    std::function<bool()> Condition;
    explicit WaitUntil(std::function<bool()> condition) : Condition(std::move(condition)) {}
    bool await_ready() const { return Condition(); }
    void await_suspend(Routine::Handle frame);
    void await_resume() const noexcept {}
};

// Until another started routine has ended (finished or stopped).
struct WaitRoutine {
    RoutineHandle Other;
    explicit WaitRoutine(RoutineHandle other) : Other(other) {}
    bool await_ready() const { return !Other.IsRunning(); }
    void await_suspend(Routine::Handle frame) const;
    void await_resume() const noexcept {}
};

inline WaitRoutine operator co_await(RoutineHandle handle) { return WaitRoutine(handle); }

} // namespace engine
