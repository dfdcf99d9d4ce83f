#include "sdk/social/LocalSocialSdk.h"

#include "engine/core/Log.h"

namespace sdk {

void LocalSocialSdk::Initialize(std::function<void()> onInitialized) {
    m_Queue.Post([this, done = std::move(onInitialized)] {
        m_Initialized = true;
        if (done) done();
    });
}

void LocalSocialSdk::ActivateApp() {
    // As on a phone, an activation before the start is not counted.
    if (!m_Initialized) {
        engine::Log::Warning("social SDK: an app activation before the SDK started is ignored");
        return;
    }
    ++m_Activations;
}

} // namespace sdk
