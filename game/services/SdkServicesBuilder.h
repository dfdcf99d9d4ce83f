#pragma once

#include <memory>

namespace engine {
class Engine;
class Font;
class SpriteAtlas;
} // namespace engine

namespace game {

struct SdkSet;

// Puts the ad, analytics, social and attribution services and the rate-us
// screen into the first scene being built, in their start-up order: the ad
// service (and the house-ad overlay, when the ads are house ads), the
// analytics and attribution SDK components, the social service, the
// analytics service, the rate-us screen. The save service and the game
// controller are the caller's: the first before these, the second after.
class SdkServicesBuilder {
public:
    // `font` letters the overlay and the rate-us screen (none: the client's
    // own later); `adPictures` are the worlds' scenes on the house ads and
    // `emblems` the atlas holding the worlds' emblems for their banner.
    static void Build(engine::Engine& engine, const SdkSet& sdks, std::shared_ptr<const engine::Font> font = nullptr,
                      std::shared_ptr<const engine::SpriteAtlas> adPictures = nullptr,
                      std::shared_ptr<const engine::SpriteAtlas> emblems = nullptr);
    // The rate-us screen with its three buttons, hidden once it starts.
    static void BuildRateUsScreen(engine::Engine& engine, const std::shared_ptr<const engine::Font>& font);
};

} // namespace game
