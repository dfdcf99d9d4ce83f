#pragma once

#include "sdk/ads/CallbackQueue.h"
#include "sdk/social/SocialSdk.h"

#include <functional>
#include <vector>

namespace sdk {

// The social SDK of tests: starts on the next frame, or when the test says
// so once held; counts start requests and activations.
class ScriptedSocialSdk final : public SocialSdk {
public:
    void HoldInitialization() { m_Hold = true; }
    // Answers every start request made so far, on the next frame.
    void CompleteInitialization();

    bool IsInitialized() const override { return m_Initialized; }
    void Initialize(std::function<void()> onInitialized) override;
    void ActivateApp() override { ++m_Activations; }

    int InitializeCalls() const { return m_InitializeCalls; }
    int Activations() const { return m_Activations; }

private:
    bool m_Hold = false;
    bool m_Initialized = false;
    int m_InitializeCalls = 0;
    int m_Activations = 0;
    std::vector<std::function<void()>> m_Waiting;
    CallbackQueue m_Queue;
};

} // namespace sdk
