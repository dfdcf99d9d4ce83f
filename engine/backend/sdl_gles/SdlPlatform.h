#pragma once

#include "engine/platform/Platform.h"

#include <chrono>
#include <filesystem>

namespace engine {

// The desktop's platform: files in the folder SDL gives the app, URLs
// opened by the desktop's own handler, reachability from the machine's
// network interfaces.
class SdlPlatform : public Platform {
public:
    explicit SdlPlatform(Config config);

    // The folder the desktop keeps this app's data in (SDL_GetPrefPath),
    // or empty when it cannot say; PIECEWORK_DATA_DIR still wins, as for
    // every backend.
    static std::filesystem::path PreferredDataFolder();

    // Any interface other than loopback that is up and has an address
    // counts as a local network; looked up at most once a second.
    NetworkReachability Reachability() const override;

protected:
    bool LaunchURL(const std::string& url) override;

private:
    mutable NetworkReachability m_Reachability = NetworkReachability::NotReachable;
    mutable std::chrono::steady_clock::time_point m_CheckedAt{};
    mutable bool m_Checked = false;
};

} // namespace engine
