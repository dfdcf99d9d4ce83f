#include "engine/backend/web/WebPlatform.h"

#include <emscripten.h>

#include <utility>

namespace engine {

namespace {

Platform::Config InDataFolder(Platform::Config config) {
    if (config.DataFolder.empty()) config.DataFolder = WebPlatform::DataFolderPath;
    return config;
}

// clang-format off
EM_JS(int, piecework_online, (), { return navigator.onLine ? 1 : 0; });
// A phone's store link means nothing to a browser tab; the game's links are
// checked (Platform::OpenURL) before they get here.
EM_JS(int, piecework_open_link, (const char* url), {
    const opened = window.open(UTF8ToString(url), "_blank", "noopener");
    return opened === null ? 0 : 1;
});
// clang-format on

} // namespace

WebPlatform::WebPlatform(Config config) : Platform(InDataFolder(std::move(config))) {}

NetworkReachability WebPlatform::Reachability() const {
    // The browser does not say which network; any counts as the local one.
    return piecework_online() ? NetworkReachability::ViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

bool WebPlatform::LaunchURL(const std::string& url) { return piecework_open_link(url.c_str()) != 0; }

} // namespace engine
