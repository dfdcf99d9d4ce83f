#pragma once

#include "engine/core/ObjectId.h"
#include "engine/routine/Coroutine.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"

#include <deque>
#include <functional>
#include <vector>

namespace engine {

class Time;

enum class WaitKind : uint8_t { None, NextFrame, GameTime, RealTime, Condition, Routine };

// One started routine: its root frame, the frame that waits now, and what it
// waits for.
struct RoutineState {
    uint32_t Index = 0;
    uint32_t Generation = 0;
    bool InUse = false;
    bool Finished = false;
    bool StopRequested = false;
    int Executing = 0;
    ObjectId Owner;
    Routine::Handle RootFrame;
    coro::coroutine_handle<> Leaf;
    WaitKind Wait = WaitKind::None;
    uint64_t SuspendFrame = 0;
    double WakeTime = 0;
    std::function<bool()> Condition;
    RoutineHandle Other;
};

// Owns and resumes every running routine (the frame's routine phase).
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : m_Time(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    static RoutineScheduler& Current();

    // Runs the routine at once up to its first wait. Returns a handle that
    // reads as not running if it finished without waiting.
    RoutineHandle Start(Routine routine, ObjectId owner);
    void Stop(RoutineHandle handle);
    // Frees every routine (engine shutdown).
    void Clear();
    bool IsRunning(RoutineHandle handle) const;

    // Resumes every routine whose wait is over (not those that began waiting
    // during this same frame).
    void Update();

    size_t RunningCount() const { return m_Running; }
    // Read-only walk over the started routines that have not finished, with
    // their owners (diagnostics: a routine must not outlive its owner).
    template <class F> void ForEachRunning(F&& visit) const {
        for (const RoutineState& state : m_States)
            if (state.InUse && !state.Finished && !state.StopRequested) visit(state.Owner);
    }
    const Time& Clock() const { return m_Time; }

    // For awaiters: the wait the suspending routine now holds.
    static RoutineState& StateOf(Routine::Handle frame);
    void Suspend(RoutineState& state, coro::coroutine_handle<> leaf, WaitKind kind);

private:
    bool WaitOver(const RoutineState& state) const;
    void Resume(RoutineState& state);
    void Free(RoutineState& state);

    const Time& m_Time;
    std::deque<RoutineState> m_States; // deque: promises keep pointers into it
    std::vector<uint32_t> m_Free;
    size_t m_Running = 0;
};

} // namespace engine
