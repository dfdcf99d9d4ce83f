#pragma once

#include "engine/event/Subscription.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace sdk {

// Where an SDK's answers wait for the main thread. A phone SDK answers from
// its own threads some time after a call; ours post the answer here and it
// is delivered at the end of an engine frame (FrameEnded): never in the frame
// of the call, and not before its delay (real time) has passed. Answers due
// in the same frame come in the order of their due times, then of posting.
// Everything that uses the queue lives on the main thread, as the game does.
class CallbackQueue {
public:
    CallbackQueue() = default;
    CallbackQueue(const CallbackQueue&) = delete;
    CallbackQueue& operator=(const CallbackQueue&) = delete;

    // Needs a running engine (the current one); without one the callback is
    // dropped with an error in the log.
    void Post(std::function<void()> callback, double delaySeconds = 0);
    // Drops everything still waiting (an SDK that is torn down answers nothing).
    void Clear() { m_Entries.clear(); }
    size_t Pending() const { return m_Entries.size(); }

    // The real-time clock the delays count on: the current engine's.
    static double Now();

private:
    struct Entry {
        double Due;     // less the clock tolerance, as tweens count
        uint64_t Frame; // posted in this frame
        uint64_t Order;
        std::function<void()> Callback;
    };

    void Deliver();

    std::vector<Entry> m_Entries;
    uint64_t m_NextOrder = 0;
    engine::Subscription m_FrameEnded;
    const void* m_Engine = nullptr; // the engine whose frames deliver
};

} // namespace sdk
