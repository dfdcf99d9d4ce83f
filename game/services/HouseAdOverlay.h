#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/event/Subscription.h"

#include <memory>
#include <optional>

namespace engine {
class Engine;
class Button;
class Font;
class Image;
class Text;
} // namespace engine

namespace sdk {
class HouseAdNetwork;
}

namespace game {

// The game-side picture of the desktop house ads: a full-screen card (its
// headline, the countdown, the close button once it may be used) over
// everything else, and the banner at the bottom. Each frame it mirrors the
// network's state into its interface objects, which the display client
// draws; a tap on the close button goes back to the network.
class HouseAdOverlay final : public engine::Component {
public:
    static constexpr int SortOrder = 1000;      // the full-screen ad: above every screen of the game
    static constexpr int BannerSortOrder = 0;   // the banner: under the game's own screens

    // The overlay object trees for `network`: the full-screen ad on a canvas
    // of its own over everything, the banner on one under the game's screens
    // (so it never hides or takes a tap meant for the game).
    static HouseAdOverlay& Build(engine::Engine& engine, std::shared_ptr<sdk::HouseAdNetwork> network);

    sdk::HouseAdNetwork& Network() const { return *m_Network; }

    // Command-line settings over the data folder's, for the house ads of the
    // running first scene (call after it is built: nothing loads before the
    // SDK has started). False, logged, when there are no house ads.
    static bool OverrideSettings(engine::Engine& engine, std::optional<double> fillRate,
                                 std::optional<double> latencySeconds);

    engine::GameObject* FullScreen() const { return m_FullScreen.Get(); }
    engine::Text* Headline() const { return m_Headline.Get(); }
    engine::Text* Countdown() const { return m_Countdown.Get(); }
    engine::Button* CloseButton() const { return m_Close.Get(); }
    engine::GameObject* Banner() const { return m_Banner.Get(); }
    engine::Text* BannerHeadline() const { return m_BannerHeadline.Get(); }

    // The lettering of the overlay's texts (the game's interface font).
    void SetFont(std::shared_ptr<const engine::Font> font);

protected:
    void Update() override;

private:
    void Sync();

    std::shared_ptr<sdk::HouseAdNetwork> m_Network;
    engine::Ref<engine::GameObject> m_FullScreen;
    engine::Ref<engine::Image> m_Card;
    engine::Ref<engine::Text> m_Headline;
    engine::Ref<engine::Text> m_Countdown;
    engine::Ref<engine::Button> m_Close;
    engine::Ref<engine::GameObject> m_Banner;
    engine::Ref<engine::Image> m_BannerCard;
    engine::Ref<engine::Text> m_BannerHeadline;
    engine::Subscription m_CloseClick;
};

} // namespace game
