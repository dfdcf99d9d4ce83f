#include "game/ui/PlayScreenBuilder.h"

#include "engine/core/Engine.h"
#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/services/RewardedAdButton.h"
#include "game/ui/CoinsPanel.h"
#include "game/ui/CollectX3Button.h"
#include "game/ui/DemontajnikCountUI.h"
#include "game/ui/MapPanel.h"
#include "game/ui/MapScreen.h"
#include "game/ui/OneShotEffect.h"
#include "game/ui/ScalableButton.h"
#include "game/ui/UpgradeButton.h"
#include "game/ui/WinScreen.h"
#include "game/ui/WorldMapIcon.h"
#include "game/ui/WorldProgress.h"

namespace game {

namespace {

const glm::vec4 White{1.0f};
const glm::vec4 Ink{0.12f, 0.10f, 0.16f, 1.0f};
const glm::vec4 Grass{0.36f, 0.77f, 0.37f, 1.0f};
const glm::vec4 Sky{0.31f, 0.64f, 0.88f, 1.0f};
const glm::vec4 Sun{0.98f, 0.76f, 0.22f, 1.0f};
const glm::vec4 Stone{0.62f, 0.62f, 0.66f, 1.0f};

engine::GameObject& Place(engine::GameObject& parent, const char* name, glm::vec2 anchor, glm::vec2 position,
                          glm::vec2 size) {
    engine::GameObject& object = parent.GetEngine().CreateObject(name, &parent.GetTransform());
    auto& rect = engine::RectTransform::Of(object);
    rect.Place(anchor, position, size);
    rect.SetPivot(anchor);
    return object;
}

engine::GameObject& Fill(engine::GameObject& parent, const char* name) {
    engine::GameObject& object = parent.GetEngine().CreateObject(name, &parent.GetTransform());
    engine::RectTransform::Of(object).Stretch();
    return object;
}

engine::Image& Sprite(engine::GameObject& object, const char* sprite, glm::vec4 color = White) {
    auto& image = object.AddComponent<engine::Image>();
    image.SetSprite(sprite);
    const engine::Sprite* s = image.GetSprite();
    if (s && s->HasBorder()) image.SetType(engine::Image::Type::Sliced);
    image.SetColor(color);
    return image;
}

// White lettering with a dark outline, readable over the scene.
engine::TextStyle Lettering(const std::shared_ptr<const engine::Font>& font, float size, glm::vec4 color = White) {
    engine::TextStyle style;
    style.Font = font;
    style.Size = size;
    style.Color = color;
    style.OutlineColor = Ink;
    style.OutlineWidth = 3.0f;
    style.Overflow = engine::TextOverflow::Overflow;
    return style;
}

engine::Text& Label(engine::GameObject& object, const engine::TextStyle& style, const std::string& text) {
    auto& label = object.AddComponent<engine::Text>();
    label.SetStyle(style);
    label.SetText(text);
    label.SetRaycastTarget(false);
    return label;
}

engine::ParticleSystem& Sparkle(engine::GameObject& object, int count, glm::vec4 color) {
    engine::ParticleSystem::Settings s;
    s.Duration = 0.5f;
    s.Looping = false;
    s.StartLifetime = {0.4f, 0.7f};
    s.StartSpeed = {300.0f, 600.0f};
    s.StartSize = {14.0f, 24.0f};
    s.StartColor = color;
    s.EndColor = glm::vec4(color.r, color.g, color.b, 0.0f);
    s.EndSize = 0.3f;
    s.Bursts = {{0.0f, count}};
    return object.AddComponent<engine::ParticleSystem>(std::move(s));
}

// An ad icon that takes an offer: a rewarded-ad button on its own object.
RewardedAdButton& AdIcon(engine::GameObject& parent, glm::vec2 anchor, glm::vec2 position, float size) {
    engine::GameObject& object = Place(parent, "AdIcon", anchor, position, {size, size});
    engine::Image& back = Sprite(object, "circle_button", Sun);
    object.AddComponent<ScalableButton>();
    engine::GameObject& loading = Place(object, "Loading", {0.5f, 0.5f}, {0, 0}, {size * 0.6f, size * 0.6f});
    Sprite(loading, "ring", Ink);
    engine::GameObject& icon = Place(object, "Icon", {0.5f, 0.5f}, {0, 0}, {size * 0.7f, size * 0.7f});
    Sprite(icon, "ad", White);
    auto& ad = object.AddComponent<RewardedAdButton>();
    ad.SetLook(&back, Sun, Stone, &loading, &icon);
    return ad;
}

CoinsPanel& BuildCoins(engine::GameObject& root, const std::shared_ptr<const engine::Font>& font) {
    engine::GameObject& panel = Place(root, "CoinsPanel", {0.5f, 1.0f}, {0, -60}, {420, 130});
    Sprite(panel, "pill", glm::vec4(Ink.r, Ink.g, Ink.b, 0.55f));
    auto& button = panel.AddComponent<engine::Button>();
    button.SetTransition(engine::Button::Transition::None);
    Sprite(Place(panel, "Coin", {0.0f, 0.5f}, {20, 0}, {96, 96}), "coin");
    engine::GameObject& balance = Place(panel, "Balance", {0.0f, 0.5f}, {130, 0}, {270, 110});
    engine::TextStyle left = Lettering(font, 72);
    left.Horizontal = engine::HorizontalAlignment::Left;
    engine::Text& text = Label(balance, left, "0");
    engine::GameObject& added = Place(panel, "Added", {0.5f, 0.0f}, {0, -90}, {400, 100});
    engine::Text& addedText = Label(added, Lettering(font, 64, Sun), "");
    added.SetActive(false);
    engine::ParticleSystem& burst = Sparkle(Place(panel, "MoneyCircle", {0.0f, 0.5f}, {68, 0}, {10, 10}), 24, Sun);
    auto& coins = panel.AddComponent<CoinsPanel>();
    coins.SetParts(&text, &burst, &addedText, &button);
    return coins;
}

WorldProgress& BuildProgress(engine::GameObject& root) {
    engine::GameObject& bar = Place(root, "WorldProgress", {0.5f, 1.0f}, {0, -215}, {620, 120});
    engine::GameObject& group = Fill(bar, "InProgress");
    Sprite(Place(group, "Track", {0.0f, 0.5f}, {0, 0}, {500, 48}), "bar", glm::vec4(Ink.r, Ink.g, Ink.b, 0.5f));
    engine::Image& fill = Sprite(Place(group, "Fill", {0.0f, 0.5f}, {0, 0}, {500, 48}), "bar_fill", Grass);
    fill.SetType(engine::Image::Type::Filled);
    fill.SetFillMethod(engine::Image::FillMethod::Horizontal);
    fill.SetFillOrigin(engine::Image::Origin::Left);
    fill.SetFillAmount(0.0f);
    engine::Image& glow = Sprite(Place(group, "Highlight", {0.0f, 0.5f}, {-30, 0}, {560, 110}), "glow", Sun);
    glow.SetAlpha(0.0f);
    glow.SetRaycastTarget(false);
    // Shows the next world's emblem from the first level start on.
    engine::Image& next = Sprite(Place(group, "NextWorld", {1.0f, 0.5f}, {0, 0}, {120, 120}), "circle", White);
    engine::GameObject& badge = Place(bar, "Completed", {0.5f, 0.5f}, {0, 0}, {140, 140});
    Sprite(badge, "star", Sun);
    auto& progress = bar.AddComponent<WorldProgress>();
    progress.SetParts(&next, &fill, &glow, &group, &badge);
    return progress;
}

DemontajnikCountUI& BuildCrewCount(engine::GameObject& root, const std::shared_ptr<const engine::Font>& font) {
    engine::GameObject& crew = Place(root, "CrewCount", {1.0f, 1.0f}, {-40, -300}, {220, 130});
    Sprite(crew, "pill", glm::vec4(Ink.r, Ink.g, Ink.b, 0.55f));
    auto& button = crew.AddComponent<engine::Button>();
    button.SetTransition(engine::Button::Transition::None);
    Sprite(Place(crew, "Icon", {0.0f, 0.5f}, {16, 0}, {96, 96}), "worker");
    engine::Text& count = Label(Place(crew, "Count", {1.0f, 0.5f}, {-20, 0}, {100, 110}), Lettering(font, 72), "1");
    auto& ui = crew.AddComponent<DemontajnikCountUI>();
    ui.SetParts(&count, &button);
    return ui;
}

UpgradeButton& BuildUpgrade(engine::GameObject& root, const std::shared_ptr<const engine::Font>& font,
                            UpgradeButton::Type type, float x, const char* icon, const char* title) {
    // Above the bottom banner ad (169 reference pixels tall), never under it.
    engine::GameObject& object = Place(root, title, {0.5f, 0.0f}, {x, 200}, {320, 280});
    engine::Image& back = Sprite(object, "button", Grass);
    Sprite(Place(object, "Icon", {0.5f, 1.0f}, {0, -20}, {110, 110}), icon);
    engine::Text& level = Label(Place(object, "Level", {0.5f, 1.0f}, {0, -135}, {300, 56}), Lettering(font, 44), "");
    engine::GameObject& dollar = Place(object, "Coin", {0.0f, 0.0f}, {40, 28}, {70, 70});
    Sprite(dollar, "coin");
    engine::TextStyle can = Lettering(font, 60);
    engine::TextStyle cant = Lettering(font, 60, Stone);
    engine::Text& price = Label(Place(object, "Price", {0.0f, 0.0f}, {120, 20}, {180, 86}), can, "");
    engine::GameObject& mark = Place(object, "CanUpgrade", {1.0f, 1.0f}, {12, 12}, {72, 72});
    Sprite(mark, "arrow_up", Sun);
    RewardedAdButton& ad = AdIcon(object, {0.0f, 0.0f}, {20, 18}, 96);
    engine::ParticleSystem& fx = Sparkle(Place(object, "UpgradeFX", {0.5f, 0.5f}, {0, 0}, {10, 10}), 30, White);
    auto& button = object.AddComponent<UpgradeButton>();
    UpgradeButton::Parts parts;
    parts.Track = type;
    parts.UpgradeFX = &fx;
    parts.Price = &price;
    parts.Level = &level;
    parts.CanUpgrade = &mark;
    parts.DollarIcon = &dollar;
    parts.Back = &back;
    parts.AdIcon = &ad;
    parts.CanUpgradeBack = "button";
    parts.CantUpgradeBack = "panel";
    parts.CanUpgradePriceMat = can;
    parts.CantUpgradePriceMat = cant;
    button.SetParts(std::move(parts));
    return button;
}

MapScreen& BuildMap(engine::GameObject& root, const std::shared_ptr<const engine::Font>& font,
                    const std::vector<std::string>& worldNames) {
    engine::GameObject& map = Fill(root, "MapScreen");
    Sprite(map, "white", Sky);
    engine::GameObject& viewport = Fill(map, "Viewport");
    viewport.AddComponent<engine::RectMask>();
    engine::GameObject& content = viewport.GetEngine().CreateObject("Content", &viewport.GetTransform());
    auto& contentRect = engine::RectTransform::Of(content);
    contentRect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    contentRect.SetPivot({0.5f, 1.0f});
    contentRect.SetSizeDelta({0.0f, MapScreen::ScrollHeight + 1920.0f});
    auto& scroll = map.AddComponent<engine::ScrollRect>();
    scroll.SetContent(&contentRect);
    scroll.SetViewport(&engine::RectTransform::Of(viewport));

    auto unlock = std::make_shared<engine::AnimatorController>();
    unlock->AddState("Idle", 1.0f, true);
    unlock->AddState("Unlock", WorldMapIcon::UnlockSeconds, false);

    // The icons stand on a track lifted so that scrolling to an icon's
    // anchored y over ScrollHeight brings it to the middle of the screen.
    engine::GameObject& track = Fill(content, "Track");
    engine::RectTransform::Of(track).Stretch({0.0f, PlayScreenBuilder::MapTrackLift, 0.0f, 0.0f});

    std::vector<WorldMapIcon*> icons;
    for (size_t i = 0; i < worldNames.size(); ++i) {
        // Bottom to top: the first world lowest, as the player climbs.
        const float y = 480.0f + PlayScreenBuilder::MapIconSpacing * static_cast<float>(i);
        engine::GameObject& icon = Place(track, worldNames[i].c_str(), {0.5f, 0.0f}, {0, y}, {360, 360});
        engine::Image& picture = Sprite(icon, "circle_button", White);
        auto& change = icon.AddComponent<ScalableButton>();
        // The world's emblem (from the catalogue) sits in the round button, under the lock.
        engine::GameObject& emblemObject = Place(icon, "Emblem", {0.5f, 0.5f}, {0, 6}, {260, 260});
        engine::Image& emblem = emblemObject.AddComponent<engine::Image>();
        emblem.SetRaycastTarget(false);
        emblem.SetEnabled(false); // until the icon knows its world's picture
        Label(Place(icon, "Name", {0.5f, 0.0f}, {0, -70}, {500, 70}), Lettering(font, 56), worldNames[i]);
        engine::GameObject& lock = Place(icon, "Lock", {0.5f, 0.5f}, {0, 0}, {160, 160});
        Sprite(lock, "lock", Ink);
        auto& animator = lock.AddComponent<engine::Animator>(unlock);
        engine::GameObject& hint = Place(icon, "Hint", {0.5f, 1.0f}, {0, 60}, {520, 90});
        Sprite(hint, "pill", glm::vec4(Ink.r, Ink.g, Ink.b, 0.7f));
        // Only a world after another is ever locked: the hint names the one to finish.
        const std::string before = i > 0 ? "Finish " + worldNames[i - 1] + " first" : "Finish the world before";
        Label(Fill(hint, "Text"), Lettering(font, 40), before);
        engine::GameObject& income = Place(icon, "Income", {0.5f, 0.0f}, {0, -150}, {500, 120});
        engine::Text& incomeText = Label(income, Lettering(font, 48), "");
        engine::GameObject& mark = Place(icon, "Current", {0.5f, 1.0f}, {0, 10}, {110, 110});
        Sprite(mark, "map_pin", Sun);
        auto& world = icon.AddComponent<WorldMapIcon>();
        WorldMapIcon::Parts parts;
        parts.WorldIcon = &picture;
        parts.Emblem = &emblem;
        parts.WorldName = worldNames[i];
        parts.Open = "circle_button";
        parts.Close = "disc";
        parts.Lock = &animator;
        parts.Hint = &hint;
        parts.Income = &incomeText;
        parts.ChangeWorldButton = &change;
        parts.CurrentWorldMark = &mark;
        world.SetParts(std::move(parts));
        icons.push_back(&world);
    }
    auto& screen = map.AddComponent<MapScreen>();
    screen.SetParts(std::move(icons), &scroll, true);
    return screen;
}

WinScreen& BuildWin(engine::GameObject& root, const std::shared_ptr<const engine::Font>& font, CoinsPanel& coins,
                    WorldProgress& progress, MapScreen& map, MapPanel& mapButton) {
    engine::GameObject& win = Fill(root, "WinScreen");
    engine::Image& shade = Sprite(win, "white", glm::vec4(0.0f));
    engine::GameObject& content = Place(win, "WinPanel", {0.5f, 0.5f}, {0, 0}, {860, 900});
    Sprite(content, "panel", White);
    Label(Place(content, "Title", {0.5f, 1.0f}, {0, -60}, {760, 110}), Lettering(font, 84, Sun), "Level complete!");
    engine::Text& money =
        Label(Place(content, "Money", {0.5f, 1.0f}, {0, -260}, {760, 140}), Lettering(font, 110), "");

    engine::GameObject& x3 = Place(content, "CollectX3", {0.5f, 0.0f}, {0, 250}, {600, 170});
    engine::Image& x3Back = Sprite(x3, "button", Sun);
    x3.AddComponent<ScalableButton>();
    engine::GameObject& loading = Place(x3, "Loading", {0.0f, 0.5f}, {30, 0}, {100, 100});
    Sprite(loading, "ring", Ink);
    engine::GameObject& adIcon = Place(x3, "Ad", {0.0f, 0.5f}, {30, 0}, {100, 100});
    Sprite(adIcon, "ad", White);
    engine::Text& x3Text = Label(Place(x3, "Reward", {1.0f, 0.5f}, {-40, 0}, {420, 120}), Lettering(font, 72), "");
    auto& collect = x3.AddComponent<CollectX3Button>();
    collect.SetLook(&x3Back, Sun, Stone, &loading, &adIcon);
    collect.SetRewardText(&x3Text);
    collect.ChangePlacement("win_x3");

    engine::GameObject& close = Place(content, "Close", {0.5f, 0.0f}, {0, 60}, {420, 140});
    Sprite(close, "button", Grass);
    auto& closeButton = close.AddComponent<ScalableButton>();
    Label(Fill(close, "Text"), Lettering(font, 64), "Collect");

    engine::GameObject& confetti = Place(win, "Confetti", {0.5f, 1.0f}, {0, 0}, {10, 10});
    engine::ParticleSystem& burst = Sparkle(confetti, 80, Sun);
    (void)burst;
    confetti.AddComponent<OneShotEffect>();
    confetti.SetActive(false);

    auto& screen = win.AddComponent<WinScreen>();
    WinScreen::Parts parts;
    parts.Shade = &shade;
    parts.Content = &content;
    parts.Close = &closeButton;
    parts.Money = &money;
    parts.CollectX3 = &collect;
    parts.CoinPanel = &coins;
    parts.Confetti = &confetti;
    parts.Progress = &progress;
    parts.Map = &map;
    parts.MapButton = &mapButton;
    screen.SetParts(parts);
    return screen;
}

} // namespace

PlayScreenBuilder::PlayScreen PlayScreenBuilder::Build(engine::Engine& engine, std::shared_ptr<const engine::Font> font,
                                                       const std::vector<std::string>& worldNames) {
    PlayScreen screen;
    engine::GameObject& root = engine.CreateObject("PlayScreen");
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.SetSortOrder(CanvasSortOrder);
    engine::RectTransform::Of(root);
    screen.Root = &root;

    screen.Coins = &BuildCoins(root, font);
    screen.Progress = &BuildProgress(root);
    screen.CrewCount = &BuildCrewCount(root, font);
    screen.Upgrades[0] = &BuildUpgrade(root, font, UpgradeButton::Type::Speed, -350, "stopwatch", "UpgradeSpeed");
    screen.Upgrades[1] = &BuildUpgrade(root, font, UpgradeButton::Type::Workers, 0, "worker", "UpgradeWorkers");
    screen.Upgrades[2] = &BuildUpgrade(root, font, UpgradeButton::Type::Strength, 350, "dumbbell", "UpgradeStrength");

    // The map covers the play screen; its button stays above it to close it,
    // and the win screen covers everything.
    screen.Map = &BuildMap(root, font, worldNames);
    engine::GameObject& mapButton = Place(root, "MapPanel", {0.0f, 1.0f}, {40, -300}, {150, 150});
    Sprite(mapButton, "circle_button", Sky);
    auto& mapClick = mapButton.AddComponent<ScalableButton>();
    engine::GameObject& closedLook = Place(mapButton, "Closed", {0.5f, 0.5f}, {0, 0}, {100, 100});
    Sprite(closedLook, "map_pin", White);
    engine::GameObject& openedLook = Place(mapButton, "Opened", {0.5f, 0.5f}, {0, 0}, {90, 90});
    Sprite(openedLook, "cross", White);

    auto& panel = mapButton.AddComponent<MapPanel>();
    panel.SetParts(&closedLook, &openedLook, screen.Map, &mapClick);
    screen.MapButton = &panel;
    screen.Win = &BuildWin(root, font, *screen.Coins, *screen.Progress, *screen.Map, panel);
    return screen;
}

} // namespace game
