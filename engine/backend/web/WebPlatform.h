#pragma once

#include "engine/platform/Platform.h"

namespace engine {

// The browser's platform: files in the page's persistent folder (WebStorage),
// links opened in a new tab, reachability from the browser's own online flag.
class WebPlatform : public Platform {
public:
    // Where the page keeps the player's files: mounted on the browser's
    // persistent storage before the program starts (web/pre.js).
    static constexpr const char* DataFolderPath = "/data";

    explicit WebPlatform(Config config);

    NetworkReachability Reachability() const override;

protected:
    bool LaunchURL(const std::string& url) override;
};

} // namespace engine
