#pragma once

#include "sdk/ads/CallbackQueue.h"
#include "sdk/social/SocialSdk.h"

namespace sdk {

// The social SDK of desktop builds: it starts on the next frame, and counts
// app activations (a desktop has no social network to tell).
class LocalSocialSdk final : public SocialSdk {
public:
    bool IsInitialized() const override { return m_Initialized; }
    void Initialize(std::function<void()> onInitialized) override;
    void ActivateApp() override;

    int Activations() const { return m_Activations; }

private:
    bool m_Initialized = false;
    int m_Activations = 0;
    CallbackQueue m_Queue;
};

} // namespace sdk
