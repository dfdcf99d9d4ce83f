#include "game/services/HouseAdOverlay.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/ads/HouseAdNetwork.h"

#include <cmath>

namespace game {

namespace {

engine::GameObject& Child(engine::Engine& engine, const char* name, engine::GameObject& parent) {
    return engine.CreateObject(name, &parent.GetTransform());
}

engine::Text& Label(engine::Engine& engine, const char* name, engine::GameObject& parent, glm::vec2 anchor,
                    glm::vec2 position, glm::vec2 size, float fontSize) {
    engine::GameObject& object = Child(engine, name, parent);
    engine::RectTransform::Of(object).Place(anchor, position, size);
    auto& text = object.AddComponent<engine::Text>();
    text.SetFontSize(fontSize);
    // White with a dark edge reads on any world's colour.
    text.SetOutline({0.12f, 0.10f, 0.16f, 1.0f}, 3);
    text.SetRaycastTarget(false);
    return text;
}

} // namespace

HouseAdOverlay& HouseAdOverlay::Build(engine::Engine& engine, std::shared_ptr<sdk::HouseAdNetwork> network) {
    engine::GameObject& root = engine.CreateObject("HouseAdOverlay");
    root.AddComponent<engine::Canvas>().SetSortOrder(SortOrder);
    auto& overlay = root.AddComponent<HouseAdOverlay>();
    overlay.m_Network = std::move(network);

    // The card covers the whole screen and takes every touch, as a phone's
    // full-screen ad does.
    engine::GameObject& full = Child(engine, "FullScreenAd", root);
    engine::RectTransform::Of(full).Stretch();
    overlay.m_Card = &full.AddComponent<engine::Image>();
    overlay.m_FullScreen = &full;
    overlay.m_Headline = &Label(engine, "Headline", full, {0.5f, 0.6f}, {0, 0}, {900, 400}, 96);
    overlay.m_Countdown = &Label(engine, "Countdown", full, {0, 1}, {120, -120}, {140, 140}, 72);
    engine::GameObject& close = Child(engine, "Close", full);
    engine::RectTransform::Of(close).Place({1, 1}, {-120, -120}, {140, 140});
    close.AddComponent<engine::Image>().SetSprite("cross");
    overlay.m_Close = &close.AddComponent<engine::Button>();
    overlay.m_CloseClick = overlay.m_Close->OnClick.Subscribe([&overlay] { overlay.Network().CloseFullScreenAd(); });

    // 320 x 50 of a phone banner, at the reference width.
    engine::GameObject& bannerRoot = engine.CreateObject("HouseAdBanner");
    bannerRoot.AddComponent<engine::Canvas>().SetSortOrder(BannerSortOrder);
    engine::GameObject& banner = Child(engine, "Banner", bannerRoot);
    engine::RectTransform::Of(banner).Place({0.5f, 0}, {0, 84}, {1080, 169});
    overlay.m_BannerCard = &banner.AddComponent<engine::Image>();
    overlay.m_BannerCard->SetRaycastTarget(false);
    overlay.m_Banner = &banner;
    overlay.m_BannerHeadline = &Label(engine, "Headline", banner, {0.5f, 0.5f}, {0, 0}, {1000, 150}, 56);

    overlay.Sync();
    return overlay;
}

bool HouseAdOverlay::OverrideSettings(engine::Engine& engine, std::optional<double> fillRate,
                                      std::optional<double> latencySeconds) {
    HouseAdOverlay* overlay = engine.FindObjectOfType<HouseAdOverlay>(true);
    if (!overlay || !overlay->m_Network) {
        engine::Log::Warning("the game runs without house ads; the ad fill and latency settings do nothing");
        return false;
    }
    sdk::HouseAdSettings settings = overlay->m_Network->Settings();
    if (fillRate) settings.FillRate = *fillRate;
    if (latencySeconds) settings.LatencySeconds = *latencySeconds;
    overlay->m_Network->SetSettings(settings);
    return true;
}

void HouseAdOverlay::SetFont(std::shared_ptr<const engine::Font> font) {
    for (engine::Text* text : {m_Headline.Get(), m_Countdown.Get(), m_BannerHeadline.Get()})
        if (text) text->SetFont(font);
}

void HouseAdOverlay::Update() { Sync(); }

void HouseAdOverlay::Sync() {
    if (!m_Network) return;
    const sdk::HouseAdNetwork::FullScreenAd ad = m_Network->FullScreen();
    if (engine::GameObject* full = m_FullScreen.Get()) {
        if (full->ActiveSelf() != ad.Shown) full->SetActive(ad.Shown);
    }
    if (ad.Shown) {
        if (engine::Image* card = m_Card.Get()) card->SetColor(ad.Card.Color);
        if (engine::Text* headline = m_Headline.Get(); headline && headline->GetText() != ad.Card.Headline)
            headline->SetText(ad.Card.Headline);
        // Whole seconds left, counting down to 1; gone once it ran out.
        const std::string left = ad.SecondsLeft > 0 ? std::to_string(static_cast<int>(std::ceil(ad.SecondsLeft - 1e-6))) : "";
        if (engine::Text* countdown = m_Countdown.Get()) {
            if (countdown->GetText() != left) countdown->SetText(left);
            countdown->GetGameObject().SetActive(!left.empty());
        }
        if (engine::Button* close = m_Close.Get()) close->GetGameObject().SetActive(ad.CloseAvailable);
    }
    const sdk::HouseAdNetwork::BannerAd banner = m_Network->Banner();
    if (engine::GameObject* object = m_Banner.Get()) {
        if (object->ActiveSelf() != banner.Shown) object->SetActive(banner.Shown);
    }
    if (banner.Shown) {
        if (engine::Image* card = m_BannerCard.Get()) card->SetColor(banner.Card.Color);
        if (engine::Text* headline = m_BannerHeadline.Get(); headline && headline->GetText() != banner.Card.Headline)
            headline->SetText(banner.Card.Headline);
    }
}

} // namespace game
