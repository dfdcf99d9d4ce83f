#pragma once

#include "engine/platform/Platform.h"

#include <string>
#include <vector>

namespace engine {

// The platform with no device behind it: URLs are recorded instead of
// opened, and reachability is whatever the test says.
class HeadlessPlatform : public Platform {
public:
    explicit HeadlessPlatform(Config config);

    NetworkReachability Reachability() const override { return m_Reachability; }
    void SetReachability(NetworkReachability reachability) { m_Reachability = reachability; }

    const std::vector<std::string>& OpenedURLs() const { return m_OpenedURLs; }

protected:
    bool LaunchURL(const std::string& url) override;

private:
    NetworkReachability m_Reachability = NetworkReachability::ViaLocalAreaNetwork;
    std::vector<std::string> m_OpenedURLs;
};

} // namespace engine
