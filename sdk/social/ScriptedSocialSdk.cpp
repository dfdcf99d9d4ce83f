/*
 * Collects completion callbacks and posts them to the queue, at once or, while held, when
 * CompleteInitialization releases them.
 */
#include "sdk/social/ScriptedSocialSdk.h"

namespace sdk {

void ScriptedSocialSdk::Initialize(std::function<void()> onInitialized) {
    ++m_InitializeCalls;
    m_Waiting.push_back(std::move(onInitialized));
    if (!m_Hold) CompleteInitialization();
}

void ScriptedSocialSdk::CompleteInitialization() {
    m_Hold = false;
    for (auto& done : m_Waiting)
        m_Queue.Post([this, done = std::move(done)] {
            m_Initialized = true;
            // An empty callback still marks the SDK initialized.
            if (done) done();
        });
    m_Waiting.clear();
}

} // namespace sdk
