/*
 * Runs started routines from wait to wait. Start puts a routine in a slot and resumes it at once;
 * an awaiter then records what it waits for through Suspend, and control returns to Resume.
 * Update, meant for once a frame, resumes those whose wait is over. Nested routines share the
 * root's slot, whose Leaf is the innermost frame to resume. A slot is freed when its root finishes
 * or is stopped, and its generation changes so that old handles stop matching.
 */
#include "engine/routine/RoutineScheduler.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/routine/Wait.h"

#include <cassert>

namespace engine {

// --- Routine frames -------------------------------------------------------

coro::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
    auto& promise = finished.promise();
    // Stopped from inside: the caller's code after this call must not run on.
    if (promise.Root && promise.Root->StopRequested) return coro::noop_coroutine();
    if (promise.Continuation) return promise.Continuation;
    // With no continuation this is the root frame. It only marks the end; Resume frees the frame
    // once it is off the stack.
    if (promise.Root) promise.Root->Finished = true;
    return coro::noop_coroutine();
}

coro::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    auto& child = Child.promise();
    // Passing the root down lets a wait at any depth find the one slot that Update looks at.
    child.Root = parent.promise().Root;
    child.Continuation = parent;
    // A stopped routine starts nothing more; it is freed once off the stack.
    if (child.Root && child.Root->StopRequested) return coro::noop_coroutine();
    return Child; // run the child now, on this frame
}

bool RoutineHandle::IsRunning() const {
    if (IsNone() || !Engine::HasCurrent()) return false;
    return RoutineScheduler::Current().IsRunning(*this);
}

// --- Awaiters -------------------------------------------------------------

void NextFrame::await_suspend(Routine::Handle frame) const {
    RoutineScheduler::Current().Suspend(RoutineScheduler::StateOf(frame), frame, WaitKind::NextFrame);
}

void WaitSeconds::await_suspend(Routine::Handle frame) const {
    auto& scheduler = RoutineScheduler::Current();
    auto& state = RoutineScheduler::StateOf(frame);
    // The tolerance is taken off so that a clock a rounding error short of the full time need not
    // cost another frame.
    state.WakeTime = scheduler.Clock().Now() + Seconds - Time::Tolerance(Seconds);
    scheduler.Suspend(state, frame, WaitKind::GameTime);
}

void WaitRealSeconds::await_suspend(Routine::Handle frame) const {
    auto& scheduler = RoutineScheduler::Current();
    auto& state = RoutineScheduler::StateOf(frame);
    state.WakeTime = scheduler.Clock().RealNow() + Seconds - Time::Tolerance(Seconds);
    scheduler.Suspend(state, frame, WaitKind::RealTime);
}

void WaitUntil::await_suspend(Routine::Handle frame) {
    auto& state = RoutineScheduler::StateOf(frame);
    // The condition moves into the slot, where WaitOver calls it on later frames.
    state.Condition = std::move(Condition);
    RoutineScheduler::Current().Suspend(state, frame, WaitKind::Condition);
}

void WaitRoutine::await_suspend(Routine::Handle frame) const {
    auto& state = RoutineScheduler::StateOf(frame);
    state.Other = Other;
    RoutineScheduler::Current().Suspend(state, frame, WaitKind::Routine);
}

// --- Scheduler ------------------------------------------------------------

RoutineScheduler& RoutineScheduler::Current() { return Engine::Get().Routines(); }

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
    // A frame still on the stack is skipped, as a coroutine may be destroyed only while suspended.
    // The size is read again each turn, since destructors run by Free may add slots.
    for (size_t i = 0; i < m_States.size(); ++i)
        if (m_States[i].InUse && m_States[i].Executing == 0) Free(m_States[i]);
}

RoutineState& RoutineScheduler::StateOf(Routine::Handle frame) {
    RoutineState* root = frame.promise().Root;
    assert(root && "a routine can only wait once it was started on a component");
    return *root;
}

RoutineHandle RoutineScheduler::Start(Routine routine, ObjectId owner) {
    if (!routine.Valid() || routine.Done()) return {};
    uint32_t index;
    if (!m_Free.empty()) {
        index = m_Free.back();
        m_Free.pop_back();
    } else {
        index = static_cast<uint32_t>(m_States.size());
        m_States.emplace_back();
        m_States.back().Index = index;
    }
    RoutineState& state = m_States[index];
    // Generation 0 means no routine, so the count skips it on wrapping. It rises here and in Free:
    // a slot's first routine gets 1, freeing makes it 2 and the next routine gets 3.
    state.Generation = state.Generation + 1 == 0 ? 1 : state.Generation + 1;
    state.InUse = true;
    state.Finished = false;
    state.StopRequested = false;
    state.Executing = 0;
    state.Owner = owner;
    state.RootFrame = routine.Release();
    // Must be set before the first resume, because the awaiters reach their slot through it. The
    // deque keeps this address valid as more slots are added.
    state.RootFrame.promise().Root = &state;
    state.Leaf = state.RootFrame;
    state.Wait = WaitKind::None;
    ++m_Running;

    // Taken before Resume, which may finish and free the routine and so change the slot's
    // generation.
    RoutineHandle handle{index, state.Generation};
    Resume(state);
    return handle;
}

void RoutineScheduler::Suspend(RoutineState& state, coro::coroutine_handle<> leaf, WaitKind kind) {
    state.Leaf = leaf;
    state.Wait = kind;
    state.SuspendFrame = m_Time.FrameCount();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (handle.IsNone() || handle.Index >= m_States.size()) return false;
    const RoutineState& state = m_States[handle.Index];
    return state.InUse && state.Generation == handle.Generation && !state.Finished && !state.StopRequested;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!IsRunning(handle)) return;
    RoutineState& state = m_States[handle.Index];
    if (state.Executing > 0) {
        // It is on the stack right now: the function it is in runs to its
        // next wait or its end (no further child, no caller), then it is freed.
        state.StopRequested = true;
        return;
    }
    Free(state);
}

bool RoutineScheduler::WaitOver(const RoutineState& state) const {
    // A wait begun in frame 10 is first looked at in frame 11, even if its time or condition is
    // already met.
    if (state.SuspendFrame >= m_Time.FrameCount()) return false; // waited this frame already
    switch (state.Wait) {
    case WaitKind::None: return false;
    case WaitKind::NextFrame: return true;
    case WaitKind::GameTime: return m_Time.Now() >= state.WakeTime;
    case WaitKind::RealTime: return m_Time.RealNow() >= state.WakeTime;
    case WaitKind::Condition: return state.Condition();
    case WaitKind::Routine: return !IsRunning(state.Other);
    }
    return false;
}

void RoutineScheduler::Resume(RoutineState& state) {
    // Cleared before resuming, because the routine may record its next wait before resume returns.
    state.Wait = WaitKind::None;
    state.Condition = nullptr;
    ++state.Executing;
    state.Leaf.resume();
    --state.Executing;
    // Free comes last: its destructors may start a routine in this same slot, so the state must
    // not be touched afterwards. Stop keeps to the same order.
    if (state.Executing == 0 && (state.Finished || state.StopRequested)) Free(state);
}

void RoutineScheduler::Free(RoutineState& state) {
    assert(state.InUse);
    // The handle is copied out first, as the slot is wiped before the frame is destroyed. Nested
    // routines held by the root frame are destroyed with it.
    Routine::Handle frame = state.RootFrame;
    state.RootFrame = {};
    state.Leaf = {};
    state.InUse = false;
    state.Condition = nullptr;
    state.Wait = WaitKind::None;
    state.Generation = state.Generation + 1 == 0 ? 1 : state.Generation + 1;
    --m_Running;
    m_Free.push_back(state.Index);
    // Destroying the frame runs the locals' destructors, which may start or
    // stop other routines: do it last, with the slot already released.
    if (frame) frame.destroy();
}

void RoutineScheduler::Update() {
    // Slots added during the pass wait for the next one. A routine started in a reused slot may
    // still be visited, but WaitOver holds it back for this frame.
    const size_t count = m_States.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineState& state = m_States[i];
        if (!state.InUse || state.Executing > 0 || state.Finished || state.StopRequested) continue;
        if (WaitOver(state)) Resume(state);
    }
}

} // namespace engine
