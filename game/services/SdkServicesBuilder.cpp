/*
 * Lays the services out as scene objects and passes the SDKs of the set to the components that
 * take one. Build runs through them in a single pass whose order is the start-up order, with the
 * rate-us screen last. That screen is put together from nested UI objects, with MakeButton and
 * Label making the repeated parts, and its finished buttons are handed to RateUsScreen. Nothing is
 * kept here between calls.
 */
#include "game/services/SdkServicesBuilder.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/AdSystem.h"
#include "game/services/AnalyticSystem.h"
#include "game/services/AnalyticsSdkHost.h"
#include "game/services/AttributionSdkHost.h"
#include "game/services/FacebookManager.h"
#include "game/services/HouseAdOverlay.h"
#include "game/services/RateUsScreen.h"
#include "game/services/SdkSet.h"

namespace game {

namespace {

engine::Text& Label(engine::GameObject& object, const char* text, const std::shared_ptr<const engine::Font>& font) {
    auto& t = object.AddComponent<engine::Text>();
    if (font) t.SetFont(font);
    t.SetText(text);
    // The label is stretched over its whole button, so it stays out of hit-testing and touches
    // land on the button's own image.
    t.SetRaycastTarget(false);
    return t;
}

engine::Button& MakeButton(engine::Engine& engine, const char* name, engine::GameObject& parent, glm::vec2 position,
                           glm::vec2 size, const char* sprite, const char* label,
                           const std::shared_ptr<const engine::Font>& font) {
    engine::GameObject& object = engine.CreateObject(name, &parent.GetTransform());
    engine::RectTransform::Of(object).Place({0.5f, 0.5f}, position, size);
    object.AddComponent<engine::Image>().SetSprite(sprite);
    auto& button = object.AddComponent<engine::Button>();
    // The text is dereferenced, so a button with only a picture passes "" and not null; it then
    // gets no Label child.
    if (*label) {
        engine::GameObject& text = engine.CreateObject("Label", &object.GetTransform());
        engine::RectTransform::Of(text).Stretch();
        Label(text, label, font);
    }
    return button;
}

} // namespace

void SdkServicesBuilder::Build(engine::Engine& engine, const SdkSet& sdks, std::shared_ptr<const engine::Font> font,
                               std::shared_ptr<const engine::SpriteAtlas> adPictures,
                               std::shared_ptr<const engine::SpriteAtlas> emblems) {
    engine.CreateObject("AdSystem").AddComponent<AdSystem>().SetNetwork(sdks.Ads);
    if (sdks.HouseAds) {
        HouseAdOverlay& overlay = HouseAdOverlay::Build(engine, sdks.HouseAds);
        overlay.SetFont(font);
        // The atlases have their last use here and are moved; the font is copied above because the
        // rate-us screen still needs it.
        overlay.SetPictures(std::move(adPictures));
        overlay.SetEmblems(std::move(emblems));
    }
    // An SDK host starts its SDK when its object wakes, so the SDK has to be set while the scene
    // is still being built.
    engine.CreateObject("AnalyticsSdk").AddComponent<AnalyticsSdkHost>().SetSdk(sdks.Analytics);
    engine.CreateObject("AttributionSdk").AddComponent<AttributionSdkHost>().SetSdk(sdks.Attribution);
    engine.CreateObject("FacebookManager").AddComponent<FacebookManager>().SetSdk(sdks.Social);
    engine.CreateObject("AnalyticSystem").AddComponent<AnalyticSystem>();
    BuildRateUsScreen(engine, font);
}

void SdkServicesBuilder::BuildRateUsScreen(engine::Engine& engine, const std::shared_ptr<const engine::Font>& font) {
    engine::GameObject& root = engine.CreateObject("RateUsScreen");
    root.AddComponent<engine::Canvas>().SetSortOrder(500);
    // A dimmed backdrop that takes every touch: the screen is modal.
    engine::GameObject& shade = engine.CreateObject("Shade", &root.GetTransform());
    engine::RectTransform::Of(shade).Cover();
    shade.AddComponent<engine::Image>().SetColor({0, 0, 0, 0.6f});
    // Created after the shade, as a later sibling, to keep the buttons in front of a backdrop that
    // takes every touch.
    engine::GameObject& panel = engine.CreateObject("Panel", &root.GetTransform());
    engine::RectTransform::Of(panel).Place({0.5f, 0.5f}, {0, 0}, {900, 900});
    panel.AddComponent<engine::Image>().SetSprite("panel");
    engine::GameObject& title = engine.CreateObject("Title", &panel.GetTransform());
    engine::RectTransform::Of(title).Place({0.5f, 1}, {0, -200}, {800, 240});
    Label(title, "Enjoying Piecework?", font);
    engine::Button& close = MakeButton(engine, "Close", panel, {390, 390}, {140, 140}, "cross", "", font);
    // The two answers sit 400 apart and are 360 wide, which leaves a gap of 40 between them.
    engine::Button& notVery = MakeButton(engine, "NotVery", panel, {-200, -250}, {360, 160}, "button", "Not very", font);
    engine::Button& excellent =
        MakeButton(engine, "Excellent", panel, {200, -250}, {360, 160}, "button", "Excellent!", font);
    // The parts are matched by position: close, not very, excellent.
    root.AddComponent<RateUsScreen>().SetParts({&close, &notVery, &excellent});
}

} // namespace game
