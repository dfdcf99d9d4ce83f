/*
 * Builds the play screen in code: objects, pictures, labels and buttons are created first, then
 * handed by address to the component that runs them. Build fills one root canvas in drawing order,
 * later siblings over earlier ones, so the sequence of its calls decides what covers what. The win
 * screen comes after the coins, progress bar, map and map button because it is wired to those
 * four. The coin pops get a canvas of their own. Positions are in reference units from an anchor
 * on the parent, and several must agree with the bands in PlayArea.
 */
#include "game/ui/PlayScreenBuilder.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/services/RewardedAdButton.h"
#include "game/ui/CoinPops.h"
#include "game/ui/CoinsPanel.h"
#include "game/ui/CollectX3Button.h"
#include "game/ui/DemontajnikCountUI.h"
#include "game/ui/LevelProgressLabel.h"
#include "game/ui/MapPanel.h"
#include "game/ui/MapScreen.h"
#include "game/ui/OneShotEffect.h"
#include "game/ui/ScalableButton.h"
#include "game/ui/ShellLook.h"
#include "game/ui/ShellSprites.h"
#include "game/ui/UpgradeButton.h"
#include "game/ui/WinScreen.h"
#include "game/ui/WorldMapIcon.h"
#include "game/ui/WorldProgress.h"

namespace game {

namespace {

using Look = ShellLook;

// A pale gold band under the win's reward.
constexpr glm::vec4 RewardBand{1.0f, 0.94f, 0.74f, 1.0f};

// The burst goes off once, at time 0, with particles that live 0.4 to 0.7 seconds. Looping has to
// stay off for the confetti: OneShotEffect waits until nothing plays and no particle is left,
// which a looping system would prevent.
engine::ParticleSystem& Sparkle(engine::GameObject& object, int count, glm::vec4 color) {
    engine::ParticleSystem::Settings s;
    s.Duration = 0.5f;
    s.Looping = false;
    s.StartLifetime = {0.4f, 0.7f};
    s.StartSpeed = {300.0f, 600.0f};
    s.StartSize = {14.0f, 24.0f};
    s.StartColor = color;
    // The start colour with alpha 0, so a spark fades out without shifting hue.
    s.EndColor = glm::vec4(color.r, color.g, color.b, 0.0f);
    s.EndSize = 0.3f;
    s.Bursts = {{0.0f, count}};
    return object.AddComponent<engine::ParticleSystem>(std::move(s));
}

// An ad icon that takes an offer: a rewarded-ad button on its own object.
RewardedAdButton& AdIcon(engine::GameObject& parent, glm::vec2 anchor, glm::vec2 position, float size) {
    engine::GameObject& object = Look::Place(parent, "AdIcon", anchor, position, {size, size});
    engine::Image& back = Look::Sprite(object, "circle_button", Look::Sun);
    object.AddComponent<ScalableButton>();
    engine::GameObject& loading = Look::Place(object, "Loading", {0.5f, 0.5f}, {0, 0}, {size * 0.6f, size * 0.6f});
    Look::Sprite(loading, "ring", Look::Night);
    // The ring and the ad picture share the disc's centre; the picture is placed later and so lies
    // over the ring when both are on.
    engine::GameObject& icon = Look::Place(object, "Icon", {0.5f, 0.5f}, {0, 0}, {size * 0.7f, size * 0.7f});
    Look::Sprite(icon, "ad", Look::Paper);
    auto& ad = object.AddComponent<RewardedAdButton>();
    ad.SetLook({.Back = &back, .Active = Look::Sun, .Inactive = Look::Stone, .Loading = &loading, .Ad = &icon});
    return ad;
}

CoinsPanel& BuildCoins(engine::GameObject& root, const std::shared_ptr<const engine::Font>& font) {
    engine::GameObject& panel = Look::Place(root, "CoinsPanel", {0.5f, 1.0f}, {0, -60}, {420, 130});
    Look::Sprite(panel, "pill", Look::SeeThrough(Look::Night, 0.55f));
    auto& button = panel.AddComponent<engine::Button>();
    button.SetTransition(engine::Button::Transition::None);
    Look::Sprite(Look::Place(panel, "Coin", {0.0f, 0.5f}, {20, 0}, {96, 96}), "coin");
    engine::GameObject& balance = Look::Place(panel, "Balance", {0.0f, 0.5f}, {130, 0}, {270, 110});
    engine::TextStyle left = Look::Lettering(font, 72);
    left.Horizontal = engine::HorizontalAlignment::Left;
    engine::Text& text = Look::Label(balance, left, "0");
    engine::GameObject& added = Look::Place(panel, "Added", {0.5f, 0.0f}, {0, -90}, {400, 100});
    engine::Text& addedText = Look::Label(added, Look::Lettering(font, 64, Look::Sun), "");
    added.SetActive(false);
    // The burst starts at the coin's middle: 20 to its left edge plus half of 96 is 68.
    engine::ParticleSystem& burst =
        Sparkle(Look::Place(panel, "MoneyCircle", {0.0f, 0.5f}, {68, 0}, {10, 10}), 24, Look::Sun);
    auto& coins = panel.AddComponent<CoinsPanel>();
    // These parts are matched by position. The balance and the added amount have the same type, so
    // swapping them would still compile and show each number in the other's label.
    coins.SetParts({&text, &burst, &addedText, &button});
    return coins;
}

WorldProgress& BuildProgress(engine::GameObject& root) {
    engine::GameObject& bar = Look::Place(root, "WorldProgress", {0.5f, 1.0f}, {0, -215}, {620, 120});
    // The track, fill, glow and next world's picture sit in this group, while the completed badge
    // hangs on the bar itself. That lets the group be switched off without taking the badge with
    // it.
    engine::GameObject& group = Look::Fill(bar, "InProgress");
    Look::Sprite(Look::Place(group, "Track", {0.0f, 0.5f}, {0, 0}, {500, 48}), "bar",
                 Look::SeeThrough(Look::Night, 0.5f));
    engine::Image& fill =
        Look::Sprite(Look::Place(group, "Fill", {0.0f, 0.5f}, {0, 0}, {500, 48}), "bar_fill", Look::Leaf);
    // A filled image keeps its full 500 units and reveals a share of them from the left: an amount
    // of 0.5 shows 250. It starts at 0, an empty bar.
    fill.SetType(engine::Image::Type::Filled);
    fill.SetFillMethod(engine::Image::FillMethod::Horizontal);
    fill.SetFillOrigin(engine::Image::Origin::Left);
    fill.SetFillAmount(0.0f);
    // The glow reaches 30 units past the 500-unit track at both ends. It starts invisible, and
    // being transparent would not by itself stop it from catching touches, so that is switched off
    // separately.
    engine::Image& glow =
        Look::Sprite(Look::Place(group, "Highlight", {0.0f, 0.5f}, {-30, 0}, {560, 110}), "glow", Look::Sun);
    glow.SetAlpha(0.0f);
    glow.SetRaycastTarget(false);
    // Shows the next world's emblem from the first level start on.
    engine::Image& next =
        Look::Sprite(Look::Place(group, "NextWorld", {1.0f, 0.5f}, {0, 0}, {120, 120}), "circle", Look::Paper);
    engine::GameObject& badge = Look::Place(bar, "Completed", {0.5f, 0.5f}, {0, 0}, {140, 140});
    Look::Sprite(badge, "star", Look::Sun);
    auto& progress = bar.AddComponent<WorldProgress>();
    progress.SetParts({&next, &fill, &glow, &group, &badge});
    return progress;
}

// Under the world bar's track, in the gap between the map button and the crew count.
LevelProgressLabel& BuildLevelLabel(engine::GameObject& root, const std::shared_ptr<const engine::Font>& font) {
    // On the 1080-wide interface this spans 320 left to 200 right of the centre. The map button
    // ends at 350 left and the crew count begins at 280 right, so a wider label soon runs into the
    // map button.
    engine::GameObject& object = Look::Place(root, "LevelProgress", {0.5f, 1.0f}, {-60, -338}, {520, 70});
    engine::Text& text = Look::Label(object, Look::Lettering(font, 50), "");
    auto& label = object.AddComponent<LevelProgressLabel>();
    label.SetText(&text);
    return label;
}

DemontajnikCountUI& BuildCrewCount(engine::GameObject& root, const std::shared_ptr<const engine::Font>& font) {
    // Spans 300 to 430 below the top edge, within the 480 that PlayArea::TopBand keeps clear of
    // the stage. Moving it lower than that would cover the stage.
    engine::GameObject& crew = Look::Place(root, "CrewCount", {1.0f, 1.0f}, {-40, -300}, {220, 130});
    Look::Sprite(crew, "pill", Look::SeeThrough(Look::Night, 0.55f));
    auto& button = crew.AddComponent<engine::Button>();
    button.SetTransition(engine::Button::Transition::None);
    Look::Sprite(Look::Place(crew, "Icon", {0.0f, 0.5f}, {16, 0}, {96, 96}), "worker");
    engine::Text& count =
        Look::Label(Look::Place(crew, "Count", {1.0f, 0.5f}, {-20, 0}, {100, 110}), Look::Lettering(font, 72), "1");
    auto& ui = crew.AddComponent<DemontajnikCountUI>();
    ui.SetParts({&count, &button});
    return ui;
}

// `title` becomes the object's name and is not drawn; the card shows its track by the icon. `x` is
// the offset of the card's middle from the screen's centre.
UpgradeButton& BuildUpgrade(engine::GameObject& root, const std::shared_ptr<const engine::Font>& font,
                            UpgradeButton::Type type, float x, const char* icon, const char* title) {
    // Above the bottom banner ad (169 reference pixels tall), never under it.
    engine::GameObject& object = Look::Place(root, title, {0.5f, 0.0f}, {x, 200}, {320, 280});
    engine::Image& back = Look::Sprite(object, "button", Look::Leaf);
    Look::Sprite(Look::Place(object, "Icon", {0.5f, 1.0f}, {0, -20}, {110, 110}), icon);
    engine::Text& level =
        Look::Label(Look::Place(object, "Level", {0.5f, 1.0f}, {0, -135}, {300, 56}), Look::Lettering(font, 44), "");
    engine::GameObject& dollar = Look::Place(object, "Coin", {0.0f, 0.0f}, {40, 28}, {70, 70});
    Look::Sprite(dollar, "coin");
    // Both price styles have the same size, so switching between them changes the colour but not
    // the width of the number.
    engine::TextStyle can = Look::Lettering(font, 60);
    // A step the player cannot afford: a grey card and a dimmed price.
    engine::TextStyle cant = Look::Lettering(font, 60, Look::Ash);
    engine::Text& price = Look::Label(Look::Place(object, "Price", {0.0f, 0.0f}, {120, 20}, {180, 86}), can, "");
    // The mark sticks out 12 units above the card, whose top is at 200 + 280 = 480. Its own top at
    // 492 stays below the side buttons' row, which PlayArea starts at 505; raise that too if the
    // card grows.
    engine::GameObject& mark = Look::Place(object, "CanUpgrade", {1.0f, 1.0f}, {12, 12}, {72, 72});
    Look::Sprite(mark, "arrow_up", Look::Sun);
    // Covers the corner where the coin stands (20 to 116 across, against 40 to 110), so the card
    // can show a coin or an ad offer in the same spot.
    RewardedAdButton& ad = AdIcon(object, {0.0f, 0.0f}, {20, 18}, 96);
    engine::ParticleSystem& fx =
        Sparkle(Look::Place(object, "UpgradeFX", {0.5f, 0.5f}, {0, 0}, {10, 10}), 30, Look::Paper);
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
    parts.CanUpgradeTint = Look::Leaf;
    parts.CantUpgradeTint = Look::Stone;
    button.SetParts(std::move(parts));
    return button;
}

// A strip across the map's whole width, from `bottom` up `height`.
engine::Image& Band(engine::GameObject& parent, const char* name, float bottom, float height, const char* sprite,
                    glm::vec4 color) {
    engine::GameObject& band = parent.GetEngine().CreateObject(name, &parent.GetTransform());
    auto& rect = engine::RectTransform::Of(band);
    // With the anchors on both side edges the size delta's width is added to the parent's, so 0
    // below means exactly as wide as the parent.
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    rect.SetPivot({0.5f, 0.0f});
    rect.SetAnchoredPosition({0.0f, bottom});
    rect.SetSizeDelta({0.0f, height});
    engine::Image& image = Look::Sprite(band, sprite, color);
    image.SetRaycastTarget(false);
    return image;
}

// Scales the colour and leaves alpha alone. A factor above 1 lightens, and nothing clamps the
// result here: 1.0 times 1.05 gives 1.05.
glm::vec4 Shaded(glm::vec4 color, float by) { return {glm::vec3(color) * by, color.a}; }

// Where world i's icon stands on the track: up the map, swinging left and
// right so that a path winds between them and each has room beside it.
glm::vec2 MapIconAt(size_t i) {
    // World 0 stands on the left at 480, world 1 on the right one spacing higher. The land, the
    // road and the icons take their places from here, so they move together when this changes.
    return {i % 2 == 0 ? -PlayScreenBuilder::MapIconSwing : PlayScreenBuilder::MapIconSwing,
            480.0f + PlayScreenBuilder::MapIconSpacing * static_cast<float>(i)};
}

// Each world's land in its own colours: its ground, hills on the edge to the
// next world, its kind of tree along the sides, and the road to the next
// world as a winding line of stones.
void BuildMapLand(engine::GameObject& track, const std::vector<PlayScreenBuilder::MapLook>& looks, size_t count) {
    constexpr float half = PlayScreenBuilder::MapIconSpacing * 0.5f;
    constexpr float centre = 180.0f; // from an icon's foot to its middle
    // The looks may be fewer than the worlds: an index past the end gets a default look instead of
    // reading outside the vector.
    const auto look = [&looks](size_t i) { return i < looks.size() ? looks[i] : PlayScreenBuilder::MapLook{}; };
    const auto emblem = [&looks](size_t i) { return i < looks.size() ? looks[i].Emblem : std::string(); };
    for (size_t i = 0; i < count; ++i) {
        // The land of all the worlds goes down in this first pass, before any mound or hill. In a
        // single pass the land of world i + 1 would be drawn over the hills that world i puts on
        // their shared edge.
        const PlayScreenBuilder::MapLook colors = look(i);
        const float middle = MapIconAt(i).y + centre;
        // The first world's land runs down past the map's foot, the last one's up past its top.
        const float bottom = i == 0 ? -3000.0f : middle - half;
        // Neighbouring middles are one spacing apart, so the top of world i is also the bottom of
        // world i + 1 and the bands meet without a gap.
        const float top = middle + half;
        Band(track, "Land", bottom, top - bottom, "white", colors.Ground);
        // Over the last world, its sky, with the world's hills on the skyline.
        if (i + 1 == count) {
            Band(track, "Sky", top, 3000.0f, "white", colors.Sky);
            for (int k = 0; k < 5; ++k) {
                // Sizes run 260, 300, 340, 260, 300. With 55% of its height below the skyline, a
                // 300 hill shows 135 above it, and the rest merges into land of the same colour.
                const float size = 260.0f + 40.0f * static_cast<float>(k % 3);
                Look::Sprite(Look::Place(track, "Hill", {0.5f, 0.0f}, {-540.0f + 270.0f * static_cast<float>(k), top - size * 0.55f},
                                         {size * 1.4f, size}),
                             "disc", colors.Ground)
                    .SetRaycastTarget(false);
            }
        }
    }
    for (size_t i = 0; i < count; ++i) {
        const PlayScreenBuilder::MapLook colors = look(i);
        const float middle = MapIconAt(i).y + centre;
        // Soft mounds in a lighter and a darker shade of the ground.
        uint32_t seed = 0x9E3779B9u * static_cast<uint32_t>(i + 1);
        const auto next = [&seed](float lo, float hi) {
            // Steps the sequence and maps its upper 24 bits onto lo to hi. A float holds 24 bits
            // exactly, so the conversion loses nothing.
            seed = seed * 1664525u + 1013904223u;
            return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        for (int k = 0; k < 4; ++k) {
            const float x = (k % 2 == 0 ? -1.0f : 1.0f) * next(260.0f, 520.0f);
            const float y = middle - half + next(40.0f, 2.0f * half - 80.0f);
            // A braced list is evaluated left to right, so the width is drawn before the height.
            // The calls share one sequence: adding, dropping or reordering one changes the scenery
            // that follows it in this world.
            engine::GameObject& mound = Look::Place(track, "Mound", {0.5f, 0.0f}, {x, y}, {next(380, 560), next(110, 160)});
            Look::Sprite(mound, "disc", Shaded(colors.Ground, k % 2 == 0 ? 0.93f : 1.05f)).SetRaycastTarget(false);
        }
        // The next world's hills over the edge between the two.
        if (i + 1 < count) {
            const PlayScreenBuilder::MapLook above = look(i + 1);
            for (int k = 0; k < 5; ++k) {
                // Centres are at most 280 + 40 + 40 = 360 apart and a hill is at least 300 * 1.3 =
                // 390 wide, so neighbours overlap.
                const float x = -560.0f + 280.0f * static_cast<float>(k) + next(-40.0f, 40.0f);
                const float size = next(300.0f, 420.0f);
                // A hill of 400 starts 120 below the edge and rises 280 above it. It has the upper
                // world's ground colour, so the upper part blends in and the lower part makes the
                // straight edge wavy.
                Look::Sprite(Look::Place(track, "Hill", {0.5f, 0.0f}, {x, middle + half - size * 0.3f}, {size * 1.3f, size}),
                             "disc", above.Ground)
                    .SetRaycastTarget(false);
            }
        }
    }
    // The road: stones along a curve from each world to the next.
    for (size_t i = 0; i + 1 < count; ++i) {
        // The curve runs between the icons' middles, not their feet. The loop tests i + 1 < count
        // because count - 1 would wrap round to a huge number when there are no worlds.
        const glm::vec2 a = MapIconAt(i) + glm::vec2(0.0f, centre);
        const glm::vec2 b = MapIconAt(i + 1) + glm::vec2(0.0f, centre);
        // The control points lie straight above the start and straight below the end, so the road
        // leaves and arrives vertically and bends sideways in between.
        const glm::vec2 c1 = a + glm::vec2(0.0f, 260.0f);
        const glm::vec2 c2 = b - glm::vec2(0.0f, 260.0f);
        const glm::vec4 road = look(i).Road;
        for (int k = 0; k <= 24; ++k) {
            const float t = static_cast<float>(k) / 24.0f;
            const float u = 1.0f - t;
            // A cubic Bezier curve. At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, and since
            // the two control offsets cancel out, the point is exactly midway between the icons.
            const glm::vec2 p = u * u * u * a + 3.0f * u * u * t * c1 + 3.0f * u * t * t * c2 + t * t * t * b;
            // An icon's radius is 180 and a stone's half width 20, so stones that pass this test
            // keep at least 15 units clear of the button.
            if (glm::distance(p, a) < 215.0f || glm::distance(p, b) < 215.0f) continue;
            // The darker disc is centred on the point, 34 high and lowered by 17. The lighter one
            // over it is smaller and sits a unit higher, leaving a rim of 5 below and 3 above,
            // like a shadow.
            Look::Sprite(Look::Place(track, "Stone", {0.5f, 0.0f}, p - glm::vec2(0, 17), {40, 34}), "disc",
                         Shaded(road, 0.72f))
                .SetRaycastTarget(false);
            Look::Sprite(Look::Place(track, "Stone", {0.5f, 0.0f}, p - glm::vec2(0, 12), {32, 26}), "disc", road)
                .SetRaycastTarget(false);
        }
    }
    // Trees along both sides, clear of the icons, the road and the tags.
    for (size_t i = 0; i < count; ++i) {
        const PlayScreenBuilder::MapLook colors = look(i);
        const float middle = MapIconAt(i).y + centre;
        const char* prop = ShellSprites::MapPropFor(emblem(i));
        // Trees have a seed of their own, so changing the number of draws for mounds and hills
        // does not move them.
        uint32_t seed = 0x85EBCA6Bu * static_cast<uint32_t>(i + 3);
        const auto next = [&seed](float lo, float hi) {
            seed = seed * 1664525u + 1013904223u;
            return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        for (int k = 0; k < 6; ++k) {
            const float side = k % 2 == 0 ? -1.0f : 1.0f;
            const float x = side * next(390.0f, 500.0f);
            // Two trees share a row, one on either side: k / 2 gives rows 0, 1 and 2. A tree
            // strays upward by at most 0.6 of a row, so trees on one side stay at least 0.4 of a
            // row apart.
            const float y = middle - half + 40.0f + (2.0f * half - 200.0f) * (static_cast<float>(k / 2) + next(0.0f, 0.6f)) / 3.0f;
            const float scale = next(0.85f, 1.25f);
            engine::GameObject& tree = Look::Place(track, "Tree", {0.5f, 0.0f}, {x, y}, glm::vec2(96, 128) * scale);
            engine::Image& image = tree.AddComponent<engine::Image>();
            ShellSprites::SetSprite(image, prop);
            image.SetColor(colors.Foliage);
            image.SetRaycastTarget(false);
        }
    }
}

MapScreen& BuildMap(engine::GameObject& root, const std::shared_ptr<const engine::Font>& font,
                    const std::vector<std::string>& worldNames, const std::vector<PlayScreenBuilder::MapLook>& looks) {
    engine::GameObject& map = Look::Fill(root, "MapScreen");
    Look::Sprite(map, "white", Look::Sky);
    // MapScreen fades this group while the map slides; without it the map would still slide, but
    // at full opacity.
    map.AddComponent<engine::CanvasGroup>();
    engine::GameObject& viewport = Look::Fill(map, "Viewport");
    viewport.AddComponent<engine::RectMask>();
    engine::GameObject& content = viewport.GetEngine().CreateObject("Content", &viewport.GetTransform());
    auto& contentRect = engine::RectTransform::Of(content);
    // Anchored and pivoted at the top edge, the content hangs from the viewport's top, takes its
    // width and extends downward by its own height.
    contentRect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    contentRect.SetPivot({0.5f, 1.0f});
    // Over a viewport 1920 high this leaves exactly ScrollHeight to scroll. An icon at 480 then
    // belongs to scroll position 480 / 2920, about 0.16.
    contentRect.SetSizeDelta({0.0f, MapScreen::ScrollHeight + 1920.0f});
    auto& scroll = map.AddComponent<engine::ScrollRect>();
    scroll.SetContent(&contentRect);
    scroll.SetViewport(&engine::RectTransform::Of(viewport));

    // One controller is shared by the locks, while each lock gets its own Animator. The unlock
    // state takes its time from WorldMapIcon, so a change there carries over to here.
    auto unlock = std::make_shared<engine::AnimatorController>();
    unlock->AddState("Idle", 1.0f, true);
    unlock->AddState("Unlock", WorldMapIcon::UnlockSeconds, false);

    // The icons stand on a track lifted so that scrolling to an icon's
    // anchored y over ScrollHeight brings it low on the screen, with the
    // next world above it in view.
    engine::GameObject& track = Look::Fill(content, "Track");
    engine::RectTransform::Of(track).Stretch({0.0f, PlayScreenBuilder::MapTrackLift, 0.0f, 0.0f});
    // The land goes on the track before the icons, so the icons are drawn over it.
    BuildMapLand(track, looks, worldNames.size());

    // Filled in the order of `worldNames`, which must be catalogue order, as MapScreen expects of
    // its worlds.
    std::vector<engine::Ref<WorldMapIcon>> icons;
    for (size_t i = 0; i < worldNames.size(); ++i) {
        // Bottom to top: the first world lowest, as the player climbs.
        const glm::vec2 at = MapIconAt(i);
        engine::GameObject& icon = Look::Place(track, worldNames[i].c_str(), {0.5f, 0.0f}, at, {360, 360});
        engine::Image& picture = Look::Sprite(icon, "circle_button", Look::Paper);
        auto& change = icon.AddComponent<ScalableButton>();
        // The world's emblem (from the catalogue) sits in the round button, under the lock.
        engine::GameObject& emblemObject = Look::Place(icon, "Emblem", {0.5f, 0.5f}, {0, 6}, {260, 260});
        engine::Image& emblem = emblemObject.AddComponent<engine::Image>();
        emblem.SetRaycastTarget(false);
        emblem.SetEnabled(false); // until the icon knows its world's picture
        engine::GameObject& name = Look::Place(icon, "Name", {0.5f, 0.0f}, {0, -40}, {340, 84});
        Look::Sprite(name, "pill", Look::SeeThrough(Look::Night, 0.55f)).SetRaycastTarget(false);
        Look::Label(Look::Fill(name, "Text"), Look::Lettering(font, 52), worldNames[i]);
        // Both kinds of lock look alike: the next world's opens, a farther one's stays shut.
        engine::GameObject& farLock = Look::Place(icon, "FarLock", {0.5f, 0.5f}, {0, 0}, {160, 160});
        Look::Sprite(farLock, "lock", Look::Night).SetRaycastTarget(false);
        farLock.SetActive(false);
        engine::GameObject& lock = Look::Place(icon, "Lock", {0.5f, 0.5f}, {0, 0}, {160, 160});
        Look::Sprite(lock, "lock", Look::Night);
        auto& animator = lock.AddComponent<engine::Animator>(unlock);
        // The hint stands beside the icon, on the side away from the map's edge.
        const bool right = at.x > 0.0f;
        engine::GameObject& hint = Look::Place(icon, "Hint", {right ? 0.0f : 1.0f, 0.5f}, {right ? -24.0f : 24.0f, 0},
                                               {440, 96});
        // The pivot goes to the edge facing the icon, so the hint grows away from it. For an icon
        // on the right, the hint ends 24 units left of the icon and its 440 units extend toward
        // the middle.
        engine::RectTransform::Of(hint).SetPivot({right ? 1.0f : 0.0f, 0.5f});
        Look::Sprite(hint, "pill", Look::SeeThrough(Look::Night, 0.8f));
        // Only a world after another is ever locked: the hint names the one to finish.
        const std::string before = i > 0 ? "Finish " + worldNames[i - 1] + " first" : "Finish the world before";
        Look::Label(Look::Fill(hint, "Text"), Look::Lettering(font, 38), before);
        engine::GameObject& income = Look::Place(icon, "Income", {0.5f, 0.0f}, {0, -150}, {500, 120});
        engine::Text& incomeText = Look::Label(income, Look::Lettering(font, 48), "");
        engine::GameObject& mark = Look::Place(icon, "Current", {0.5f, 1.0f}, {0, 10}, {110, 110});
        Look::Sprite(mark, "map_pin", Look::Sun);
        auto& world = icon.AddComponent<WorldMapIcon>();
        WorldMapIcon::Parts parts;
        parts.WorldIcon = &picture;
        parts.Emblem = &emblem;
        parts.WorldName = worldNames[i];
        // The same sprite the picture was given above, so an open world's button looks alike
        // before and after its icon takes over.
        parts.Open = "circle_button";
        parts.Close = "disc";
        parts.Lock = &animator;
        parts.Hint = &hint;
        parts.Income = &incomeText;
        parts.ChangeWorldButton = &change;
        parts.CurrentWorldMark = &mark;
        parts.FarLock = &farLock;
        world.SetParts(std::move(parts));
        icons.push_back(&world);
    }
    auto& screen = map.AddComponent<MapScreen>();
    // The last value is StartClosed. The map is left switched on here and switches itself off once
    // it is wired.
    screen.SetParts({std::move(icons), &scroll, true});
    return screen;
}

// Takes the coins, progress bar, map and map button by reference and passes their addresses to
// WinScreen, so they have to exist before this is called.
WinScreen& BuildWin(engine::GameObject& root, const std::shared_ptr<const engine::Font>& font, CoinsPanel& coins,
                    WorldProgress& progress, MapScreen& map, MapPanel& mapButton) {
    engine::GameObject& win = Look::Fill(root, "WinScreen");
    engine::Image& shade = Look::Backdrop(win, glm::vec4(0.0f));
    engine::GameObject& content = Look::Place(win, "WinPanel", {0.5f, 0.5f}, {0, 0}, {860, 900});
    Look::Sprite(content, "panel", Look::Paper);
    Look::Label(Look::Place(content, "Title", {0.5f, 1.0f}, {0, -60}, {760, 110}), Look::Lettering(font, 84, Look::Sun),
                "Level complete!");
    // The reward in dark lettering on a warm band, so it reads on the white card.
    engine::GameObject& band = Look::Place(content, "RewardBand", {0.5f, 1.0f}, {0, -250}, {560, 160});
    Look::Sprite(band, "pill", RewardBand);
    engine::Text& money = Look::Label(Look::Place(band, "Money", {0.5f, 0.5f}, {0, 0}, {520, 140}),
                                      Look::Lettering(font, 110, Look::Ink, Look::Paper), "");

    engine::GameObject& x3 = Look::Place(content, "CollectX3", {0.5f, 0.0f}, {0, 250}, {600, 170});
    engine::Image& x3Back = Look::Sprite(x3, "button", Look::Sun);
    x3.AddComponent<ScalableButton>();
    engine::GameObject& loading = Look::Place(x3, "Loading", {0.0f, 0.5f}, {30, 0}, {100, 100});
    Look::Sprite(loading, "ring", Look::Night);
    engine::GameObject& adIcon = Look::Place(x3, "Ad", {0.0f, 0.5f}, {30, 0}, {100, 100});
    Look::Sprite(adIcon, "ad", Look::Paper);
    // The amount alone, the coin beside it, and the offer's "x3" on a tag
    // over the button's corner.
    engine::TextStyle amount = Look::Lettering(font, 72);
    // Right alignment keeps the amount beside the coin however many digits it has: the text ends
    // 140 from the button's right edge and the coin begins at 130.
    amount.Horizontal = engine::HorizontalAlignment::Right;
    engine::Text& x3Text = Look::Label(Look::Place(x3, "Reward", {1.0f, 0.5f}, {-140, 0}, {300, 120}), amount, "");
    Look::Sprite(Look::Place(x3, "RewardCoin", {1.0f, 0.5f}, {-40, 0}, {90, 90}), "coin").SetRaycastTarget(false);
    engine::GameObject& tag = Look::Place(x3, "Triple", {1.0f, 1.0f}, {40, 40}, {140, 84});
    Look::Sprite(tag, "pill", Look::Coral).SetRaycastTarget(false);
    // A negative angle about z turns clockwise, so the tag's right end dips by 8 degrees. Its text
    // is a child and tilts with it.
    tag.GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(-8.0f), glm::vec3(0, 0, 1)));
    Look::Label(Look::Fill(tag, "Text"), Look::Lettering(font, 56), "x3");
    auto& collect = x3.AddComponent<CollectX3Button>();
    collect.SetLook(
        {.Back = &x3Back, .Active = Look::Sun, .Inactive = Look::Stone, .Loading = &loading, .Ad = &adIcon});
    collect.SetRewardText(&x3Text);
    collect.ChangePlacement("win_x3");

    engine::GameObject& close = Look::Place(content, "Close", {0.5f, 0.0f}, {0, 60}, {420, 140});
    Look::Sprite(close, "button", Look::Leaf);
    auto& closeButton = close.AddComponent<ScalableButton>();
    Look::Label(Look::Fill(close, "Text"), Look::Lettering(font, 64), "Collect");

    engine::GameObject& confetti = Look::Place(win, "Confetti", {0.5f, 1.0f}, {0, 0}, {10, 10});
    // The system need not be handed on, because OneShotEffect looks it up on its own object.
    engine::ParticleSystem& burst = Sparkle(confetti, 80, Look::Sun);
    (void)burst;
    confetti.AddComponent<OneShotEffect>();
    // Switched off until there is something to celebrate: switching it on is what makes
    // OneShotEffect play the burst, and afterwards it turns the object off again, ready for the
    // next time.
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

CoinPops& BuildPops(engine::Engine& engine, const std::shared_ptr<const engine::Font>& font) {
    engine::GameObject& root = engine.CreateObject("CoinPops");
    // A separate canvas gives the pops their own place in the sort order, whatever the play
    // screen's canvas uses.
    root.AddComponent<engine::Canvas>().SetSortOrder(PlayScreenBuilder::PopsSortOrder);
    engine::RectTransform::Of(root);
    std::vector<engine::Text*> labels;
    for (int i = 0; i < PlayScreenBuilder::PopCount; ++i) {
        // Anchored to the bottom-left corner with the pivot at its bottom middle, a label can be
        // placed by a plain point. At (500, 800) it covers 340 to 660 across and 800 to 880 up.
        engine::GameObject& pop = Look::Place(root, "Pop", {0.0f, 0.0f}, {0, 0}, {320, 80});
        engine::RectTransform::Of(pop).SetPivot({0.5f, 0.0f});
        labels.push_back(&Look::Label(pop, Look::Lettering(font, 56, Look::Sun), ""));
    }
    auto& pops = root.AddComponent<CoinPops>();
    pops.SetLabels(labels);
    return pops;
}

} // namespace

// Worlds and looks are matched by index, and the names decide how many icons there are. The result
// points at what was built, so callers reach the parts without searching for them by name.
PlayScreenBuilder::PlayScreen PlayScreenBuilder::Build(engine::Engine& engine, std::shared_ptr<const engine::Font> font,
                                                       const std::vector<std::string>& worldNames,
                                                       const std::vector<PlayScreenBuilder::MapLook>& looks) {
    PlayScreen screen;
    engine::GameObject& root = engine.CreateObject("PlayScreen");
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.SetSortOrder(CanvasSortOrder);
    engine::RectTransform::Of(root);
    screen.Root = &root;

    screen.Coins = &BuildCoins(root, font);
    screen.Progress = &BuildProgress(root);
    screen.LevelLabel = &BuildLevelLabel(root, font);
    screen.CrewCount = &BuildCrewCount(root, font);
    // Cards 320 wide with middles 350 apart leave gaps of 30. The outer edges reach 510 from the
    // centre, inside the 540 that half the reference width allows.
    screen.Upgrades[0] = &BuildUpgrade(root, font, UpgradeButton::Type::Speed, -350, "stopwatch", "UpgradeSpeed");
    screen.Upgrades[1] = &BuildUpgrade(root, font, UpgradeButton::Type::Workers, 0, "worker", "UpgradeWorkers");
    screen.Upgrades[2] = &BuildUpgrade(root, font, UpgradeButton::Type::Strength, 350, "dumbbell", "UpgradeStrength");

    // The map covers the play screen; its button stays above it to close it,
    // and the win screen covers everything.
    screen.Map = &BuildMap(root, font, worldNames, looks);
    engine::GameObject& mapButton = Look::Place(root, "MapPanel", {0.0f, 1.0f}, {40, -300}, {150, 150});
    Look::Sprite(mapButton, "circle_button", Look::Sky);
    auto& mapClick = mapButton.AddComponent<ScalableButton>();
    engine::GameObject& closedLook = Look::Place(mapButton, "Closed", {0.5f, 0.5f}, {0, 0}, {100, 100});
    Look::Sprite(closedLook, "map_pin", Look::Paper);
    engine::GameObject& openedLook = Look::Place(mapButton, "Opened", {0.5f, 0.5f}, {0, 0}, {90, 90});
    Look::Sprite(openedLook, "cross", Look::Paper);

    auto& panel = mapButton.AddComponent<MapPanel>();
    // Matched by position: the closed and opened looks have the same type, so exchanging them
    // would compile and show the wrong picture.
    panel.SetParts({&closedLook, &openedLook, screen.Map, &mapClick});
    screen.MapButton = &panel;
    screen.Win = &BuildWin(root, font, *screen.Coins, *screen.Progress, *screen.Map, panel);
    // The pops are not under the root, so switching the root off does not hide them.
    screen.Pops = &BuildPops(engine, font);
    return screen;
}

} // namespace game
