#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/event/Subscription.h"

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <string>

namespace engine {
class Engine;
class Button;
class Font;
class Image;
class SpriteAtlas;
class Text;
} // namespace engine

namespace sdk {
class HouseAdNetwork;
}

namespace game {

// The game-side picture of the desktop house ads: a full-screen card (the
// promoted world's scene, its headline, a call to action, the countdown as
// a number and a bar, the close button once it may be used) over
// everything else, and the banner at the bottom (the world's emblem and its
// line). It tells the network which worlds the player is near, so its ads
// promote the world being played or the next one. Each frame it mirrors the
// network's state into its interface objects, which the display client
// draws; a tap on the close button goes back to the network.
class HouseAdOverlay final : public engine::Component {
public:
    static constexpr int SortOrder = 1000;      // the full-screen ad: above every screen of the game
    static constexpr int BannerSortOrder = 0;   // the banner: under the game's own screens
    static constexpr const char* CallToAction = "Play now";
    static constexpr glm::vec4 CallColor{0.36f, 0.77f, 0.37f, 1.0f};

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
    engine::Image* Picture() const { return m_Picture.Get(); }
    engine::Image* Progress() const { return m_Progress.Get(); }
    engine::Button* CallButton() const { return m_Call.Get(); }
    engine::Image* BannerEmblem() const { return m_BannerEmblem.Get(); }

    // The lettering of the overlay's texts (the game's interface font).
    void SetFont(std::shared_ptr<const engine::Font> font);
    // The worlds' scenes for the cards' pictures (HouseAdPictures); none: no pictures.
    void SetPictures(std::shared_ptr<const engine::SpriteAtlas> pictures) { m_Pictures = std::move(pictures); }
    // The worlds' emblems for the banner (the interface's own atlas); none: no emblem.
    void SetEmblems(std::shared_ptr<const engine::SpriteAtlas> emblems) {
        m_Emblems = std::move(emblems);
        m_BannerSynced.reset();
    }

protected:
    void Update() override;

private:
    void Sync();
    void UpdateAudience();
    void FitScreen();
    static void ShowPicture(engine::Image* image, const std::shared_ptr<const engine::SpriteAtlas>& atlas,
                            const std::string& name);

    std::shared_ptr<sdk::HouseAdNetwork> m_Network;
    engine::Ref<engine::GameObject> m_FullScreen;
    engine::Ref<engine::Image> m_Card;
    engine::Ref<engine::Text> m_Headline;
    engine::Ref<engine::Text> m_Countdown;
    engine::Ref<engine::Button> m_Close;
    engine::Ref<engine::GameObject> m_Banner;
    engine::Ref<engine::Image> m_BannerCard;
    engine::Ref<engine::Text> m_BannerHeadline;
    engine::Ref<engine::Image> m_Picture;
    engine::Ref<engine::Image> m_Progress;
    engine::Ref<engine::Button> m_Call;
    engine::Ref<engine::Text> m_CallLabel;
    engine::Ref<engine::Image> m_BannerEmblem;
    std::shared_ptr<const engine::SpriteAtlas> m_Pictures;
    std::shared_ptr<const engine::SpriteAtlas> m_Emblems;
    engine::Subscription m_CloseClick;
    engine::Subscription m_CallClick;
    // The network's BannerChanges the banner was last drawn under, and the
    // WorldsController version the audience was last told under: neither
    // is looked at again while those hold.
    std::optional<uint64_t> m_BannerSynced;
    std::optional<uint64_t> m_AudienceSynced;
};

} // namespace game
