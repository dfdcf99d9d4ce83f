#pragma once

#include <functional>

namespace sdk {

// The social-network SDK as the game uses it: started once with a
// completion callback (answered on a later frame), then told each time the
// app is activated. Main thread only.
class SocialSdk {
public:
    virtual ~SocialSdk() = default;
    SocialSdk(const SocialSdk&) = delete;
    SocialSdk& operator=(const SocialSdk&) = delete;

    virtual bool IsInitialized() const = 0;
    virtual void Initialize(std::function<void()> onInitialized) = 0;
    virtual void ActivateApp() = 0;

protected:
    SocialSdk() = default;
};

} // namespace sdk
