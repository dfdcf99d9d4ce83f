/*
 * Records launched URLs in call order, repeats included, and answers each launch with success.
 */
#include "engine/backend/headless/HeadlessPlatform.h"

#include <utility>

namespace engine {

HeadlessPlatform::HeadlessPlatform(Config config) : Platform(std::move(config)) {}

bool HeadlessPlatform::LaunchURL(const std::string& url) {
    m_OpenedURLs.push_back(url);
    return true;
}

} // namespace engine
