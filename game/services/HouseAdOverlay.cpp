#include "game/services/HouseAdOverlay.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteAtlas.h"
#include "game/core/WorldsController.h"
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
    // full-screen ad does: the world's picture in a white frame, the line
    // that sells it, its call to action, and the countdown as a bar.
    engine::GameObject& full = Child(engine, "FullScreenAd", root);
    engine::RectTransform::Of(full).Stretch();
    overlay.m_Card = &full.AddComponent<engine::Image>();
    overlay.m_FullScreen = &full;
    engine::GameObject& frame = Child(engine, "Frame", full);
    engine::RectTransform::Of(frame).Place({0.5f, 0.5f}, {0, 230}, {1008, 788});
    engine::Image& frameImage = frame.AddComponent<engine::Image>();
    frameImage.SetSprite("panel");
    frameImage.SetType(engine::Image::Type::Sliced);
    engine::GameObject& picture = Child(engine, "Picture", frame);
    engine::RectTransform::Of(picture).Place({0.5f, 0.5f}, {0, 8}, {960, 720});
    overlay.m_Picture = &picture.AddComponent<engine::Image>();
    overlay.m_Picture->SetRaycastTarget(false);
    overlay.m_Headline = &Label(engine, "Headline", full, {0.5f, 0.5f}, {0, -330}, {980, 240}, 84);
    engine::GameObject& call = Child(engine, "CallToAction", full);
    engine::RectTransform::Of(call).Place({0.5f, 0.0f}, {0, 330}, {720, 190});
    engine::Image& callBack = call.AddComponent<engine::Image>();
    callBack.SetSprite("button");
    callBack.SetType(engine::Image::Type::Sliced);
    callBack.SetColor(CallColor);
    overlay.m_Call = &call.AddComponent<engine::Button>();
    overlay.m_CallLabel = &Label(engine, "Label", call, {0.5f, 0.5f}, {0, 6}, {680, 150}, 76);
    overlay.m_CallLabel->SetText(CallToAction);
    overlay.m_CallClick = overlay.m_Call->OnClick.Subscribe([&overlay] { overlay.Network().ClickFullScreenAd(); });
    // The countdown's bar along the top, under the countdown and the close button.
    engine::GameObject& bar = Child(engine, "Progress", full);
    engine::RectTransform::Of(bar).Place({0.5f, 1.0f}, {0, -250}, {900, 40});
    engine::Image& barBack = bar.AddComponent<engine::Image>();
    barBack.SetSprite("bar");
    barBack.SetType(engine::Image::Type::Sliced);
    barBack.SetColor({1.0f, 1.0f, 1.0f, 0.7f});
    barBack.SetRaycastTarget(false);
    engine::GameObject& fill = Child(engine, "Fill", bar);
    engine::RectTransform::Of(fill).Stretch({6, 6, 6, 6});
    overlay.m_Progress = &fill.AddComponent<engine::Image>();
    overlay.m_Progress->SetSprite("bar_fill");
    overlay.m_Progress->SetType(engine::Image::Type::Filled);
    overlay.m_Progress->SetFillMethod(engine::Image::FillMethod::Horizontal);
    overlay.m_Progress->SetFillOrigin(engine::Image::Origin::Left);
    overlay.m_Progress->SetColor(CallColor);
    overlay.m_Progress->SetRaycastTarget(false);
    overlay.m_Countdown = &Label(engine, "Countdown", full, {0, 1}, {120, -120}, {140, 140}, 72);
    engine::GameObject& close = Child(engine, "Close", full);
    engine::RectTransform::Of(close).Place({1, 1}, {-120, -120}, {140, 140});
    close.AddComponent<engine::Image>().SetSprite("cross");
    overlay.m_Close = &close.AddComponent<engine::Button>();
    overlay.m_CloseClick = overlay.m_Close->OnClick.Subscribe([&overlay] { overlay.Network().CloseFullScreenAd(); });

    // 320 x 50 of a phone banner, at the reference width: the world's emblem
    // and its line.
    engine::GameObject& bannerRoot = engine.CreateObject("HouseAdBanner");
    bannerRoot.AddComponent<engine::Canvas>().SetSortOrder(BannerSortOrder);
    engine::GameObject& banner = Child(engine, "Banner", bannerRoot);
    engine::RectTransform::Of(banner).Place({0.5f, 0}, {0, 84}, {1080, 169});
    overlay.m_BannerCard = &banner.AddComponent<engine::Image>();
    overlay.m_BannerCard->SetRaycastTarget(false);
    overlay.m_Banner = &banner;
    engine::GameObject& emblem = Child(engine, "Emblem", banner);
    engine::RectTransform::Of(emblem).Place({0, 0.5f}, {100, 0}, {136, 136});
    overlay.m_BannerEmblem = &emblem.AddComponent<engine::Image>();
    overlay.m_BannerEmblem->SetRaycastTarget(false);
    overlay.m_BannerHeadline = &Label(engine, "Headline", banner, {0.5f, 0.5f}, {70, 0}, {880, 150}, 56);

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
    for (engine::Text* text : {m_Headline.Get(), m_Countdown.Get(), m_BannerHeadline.Get(), m_CallLabel.Get()})
        if (text) text->SetFont(font);
}

void HouseAdOverlay::Update() {
    FitScreen();
    UpdateAudience();
    Sync();
}

void HouseAdOverlay::FitScreen() {
    // A card laid out for a portrait phone fits a wider window by its
    // height (centred, its colour filling the sides) and a narrower one by
    // its width, as a phone's full-screen ad keeps its shape.
    engine::Canvas* canvas = GetGameObject().GetComponent<engine::Canvas>();
    if (!canvas) return;
    const glm::vec2 screen(GetGameObject().GetEngine().GetPlatform().ScreenSize());
    const glm::vec2 reference = canvas->ReferenceResolution();
    const float match = screen.y > 0 && screen.x / screen.y > reference.x / reference.y ? 1.0f : 0.0f;
    if (canvas->MatchWidthOrHeight() != match) canvas->SetMatchWidthOrHeight(match);
}

void HouseAdOverlay::UpdateAudience() {
    // The world being played and the one after it: an ad for a world left
    // behind sells nothing.
    const WorldsController* worlds = WorldsController::Instance();
    if (!m_Network || !worlds || worlds->Worlds().empty()) return;
    // The worlds' list and the current world change only with the version.
    if (m_AudienceSynced == worlds->CurrentVersion()) return;
    m_AudienceSynced = worlds->CurrentVersion();
    const int current = worlds->CurrentWorldIndex();
    const std::string& here = worlds->CurrentData().Name;
    const std::string* next = current + 1 < static_cast<int>(worlds->Worlds().size())
                                  ? &worlds->Worlds()[static_cast<size_t>(current + 1)].Name
                                  : nullptr;
    // Told only when it changes: a list of names built every frame is an
    // allocation a frame for a world that changes a few times a game.
    const std::vector<std::string>& told = m_Network->Audience();
    if (told.size() == (next ? 2u : 1u) && told[0] == here && (!next || told[1] == *next)) return;
    std::vector<std::string> audience{here};
    if (next) audience.push_back(*next);
    m_Network->SetAudience(std::move(audience));
}

void HouseAdOverlay::ShowPicture(engine::Image* image, const std::shared_ptr<const engine::SpriteAtlas>& atlas,
                                 const std::string& name) {
    if (!image) return;
    const bool has = atlas && !name.empty() && atlas->Find(name);
    if (has && (!image->GetSprite() || image->GetSprite()->Name != name)) image->SetSprite(atlas, name);
    image->GetGameObject().SetActive(has);
}

void HouseAdOverlay::Sync() {
    if (!m_Network) return;
    // The ads' state is asked for by copy only while it shows.
    const bool fullShown = m_Network->FullScreenShown();
    if (engine::GameObject* full = m_FullScreen.Get()) {
        if (full->ActiveSelf() != fullShown) full->SetActive(fullShown);
    }
    if (fullShown) {
        const sdk::HouseAdNetwork::FullScreenAd ad = m_Network->FullScreen();
        if (engine::Image* card = m_Card.Get()) card->SetColor(ad.Card.Color);
        if (engine::Text* headline = m_Headline.Get(); headline && headline->GetText() != ad.Card.Headline)
            headline->SetText(ad.Card.Headline);
        ShowPicture(m_Picture.Get(), m_Pictures, ad.Card.Picture);
        if (engine::Image* progress = m_Progress.Get())
            progress->SetFillAmount(ad.Seconds > 0 ? static_cast<float>(1.0 - ad.SecondsLeft / ad.Seconds) : 1.0f);
        // Whole seconds left, counting down to 1; gone once it ran out.
        const std::string left = ad.SecondsLeft > 0 ? std::to_string(static_cast<int>(std::ceil(ad.SecondsLeft - 1e-6))) : "";
        if (engine::Text* countdown = m_Countdown.Get()) {
            if (countdown->GetText() != left) countdown->SetText(left);
            countdown->GetGameObject().SetActive(!left.empty());
        }
        if (engine::Button* close = m_Close.Get()) close->GetGameObject().SetActive(ad.CloseAvailable);
    }
    // The banner's look follows its card alone: drawn again only when the
    // network showed, loaded or swapped one.
    if (m_BannerSynced == m_Network->BannerChanges()) return;
    m_BannerSynced = m_Network->BannerChanges();
    const sdk::HouseAdCard* banner = m_Network->ShownBannerCard();
    if (engine::GameObject* object = m_Banner.Get()) {
        if (object->ActiveSelf() != (banner != nullptr)) object->SetActive(banner != nullptr);
    }
    if (banner) {
        if (engine::Image* card = m_BannerCard.Get()) card->SetColor(banner->Color);
        if (engine::Text* headline = m_BannerHeadline.Get(); headline && headline->GetText() != banner->Headline)
            headline->SetText(banner->Headline);
        ShowPicture(m_BannerEmblem.Get(), m_Emblems, banner->Icon);
    }
}

} // namespace game
