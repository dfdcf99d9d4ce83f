#include "sdk/ads/CallbackQueue.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace sdk {

double CallbackQueue::Now() { return engine::Time::Current().RealNow(); }

void CallbackQueue::Post(std::function<void()> callback, double delaySeconds) {
    if (!engine::Engine::HasCurrent()) {
        engine::Log::Error("an SDK answered with no engine running; the answer is dropped");
        return;
    }
    engine::Engine& engine = engine::Engine::Get();
    // Bound to the engine that runs now; a new engine (a restart in tests)
    // takes over the queue.
    if (m_Engine != &engine || !m_FrameEnded.Active()) {
        m_FrameEnded = engine.FrameEnded.Subscribe([this] { Deliver(); });
        m_Engine = &engine;
    }
    if (delaySeconds < 0) delaySeconds = 0;
    const engine::Time& time = engine.GetTime();
    m_Entries.push_back(Entry{time.RealNow() + delaySeconds - engine::Time::Tolerance(delaySeconds),
                              time.FrameCount(), m_NextOrder++, std::move(callback)});
}

void CallbackQueue::Deliver() {
    if (m_Entries.empty()) return;
    const engine::Time& time = engine::Time::Current();
    const double now = time.RealNow();
    const uint64_t frame = time.FrameCount();
    // Most frames an answer waits out its delay: a look, and nothing moved.
    auto isDue = [now, frame](const Entry& e) { return e.Frame < frame && e.Due <= now; };
    if (std::none_of(m_Entries.begin(), m_Entries.end(), isDue)) return;
    std::vector<Entry> due, waiting;
    for (Entry& e : m_Entries) (isDue(e) ? due : waiting).push_back(std::move(e));
    m_Entries = std::move(waiting);
    std::sort(due.begin(), due.end(),
              [](const Entry& a, const Entry& b) { return a.Due != b.Due ? a.Due < b.Due : a.Order < b.Order; });
    // Answers may post new ones (a failed load retried at once); those wait
    // for a later frame.
    for (Entry& e : due) e.Callback();
}

} // namespace sdk
