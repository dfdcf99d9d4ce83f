/*
 * Assembles the bonus objects of the scene and wires them together. One Build overload gathers a
 * Setting from the game's content, the other does the building. For each bonus it first builds the
 * button, then the timer if there is one, then adds the controller to the button's object and
 * gives it pointers to the parts it drives. The popup comes before BonusKing, which is given it.
 * The returned pointers refer to objects and components that live in the engine's scene, so they
 * are good only as long as those objects exist.
 */
#include "game/scene/BonusesBuilder.h"

#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/bonuses/BonusKing.h"
#include "game/bonuses/BonusPopup.h"
#include "game/bonuses/BonusTimerLabel.h"
#include "game/bonuses/DoubleProfitBonusController.h"
#include "game/bonuses/DoubleSpeedBonusController.h"
#include "game/bonuses/SquadBonusController.h"
#include "game/bonuses/SquadBonusDemontajnik.h"
#include "game/scene/VIPBuilder.h"
#include "game/crew/Boosts.h"
#include "game/crew/WorkerFactory.h"
#include "game/services/RewardedAdButton.h"
#include "game/ui/ScalableButton.h"
#include "game/ui/PlayArea.h"
#include "game/ui/ShellLook.h"

#include <string>

namespace game {

namespace {

using Look = ShellLook;

// The dim track under an offer's countdown bar.
constexpr glm::vec4 Track = Look::SeeThrough(Look::Night, 0.45f);

// The side buttons stand in a row on the upgrade cards, below the play
// area, so they never cover the stage, the crew or the VIP; a running
// bonus's timer stands beside its button, towards the middle.
constexpr glm::vec2 ButtonSize{PlayArea::SideButtonHeight, PlayArea::SideButtonHeight};
constexpr glm::vec2 TimerSize{250, 130};
// A timer's distance from its screen edge: 36 units more than the button's width, which equals its
// height because ButtonSize is square.
constexpr float TimerInset = 20.0f + PlayArea::SideButtonHeight + 16.0f;

// The back is first drawn with the active sprite, and the same two names go to RewardedAdButton
// for its active and inactive states, so a renamed sprite is changed here once.
const char* const ActiveBack = "button";
const char* const InactiveBack = "panel";

// White (or `color`) lettering with an ink edge.
engine::Text& Lettering(engine::GameObject& object, const std::shared_ptr<const engine::Font>& font,
                        const std::string& text, float size, glm::vec4 color = Look::Paper) {
    return Look::Label(object, Look::Lettering(font, size, color, Look::Ink), text);
}

// One side button: the coloured back, its picture and caption, the ad icon
// with the loading ring in its place (the RewardedAdButton under
// `placement`), and (for the timed offers) the offer countdown as a bar along
// its foot. It starts where it hides.
struct SideButton {
    engine::GameObject* Object = nullptr;
    // Stays null when the button is built without a countdown, as for double profit.
    engine::Image* OfferFill = nullptr;
    engine::GameObject* Picture = nullptr;
    // Handed back so that the squad's button can shift and shrink its caption to make room for the
    // squad's size.
    engine::GameObject* Caption = nullptr;
};

// Builds the parts shared by the side buttons and leaves the bonus's controller to the caller.
// `leftEdge` picks the lower corner the button hangs from, and `hidedX` is counted from there:
// -300 on the left and 300 on the right both lie outside the screen.
SideButton BuildSideButton(engine::GameObject& root, const std::shared_ptr<const engine::Font>& font, const char* name,
                           bool leftEdge, float hidedX, glm::vec4 color, const char* icon, const char* caption,
                           bool countdown, const char* placement) {
    SideButton out;
    const glm::vec2 anchor(leftEdge ? 0.0f : 1.0f, 0.0f);
    engine::GameObject& object =
        Look::Place(root.GetTransform(), name, anchor, {hidedX, PlayArea::SideRowBottom}, ButtonSize);
    engine::Image& back = Look::Sprite(object, ActiveBack, color);
    object.AddComponent<ScalableButton>();
    engine::GameObject& picture = Look::Place(object.GetTransform(), "Icon", {0.5f, 1.0f}, {0, -14}, {96, 96});
    // The picture takes no raycasts, so it does not catch a tap meant for the button back beneath
    // it. The same holds for the other sprites laid over the button.
    Look::Sprite(picture, icon).SetRaycastTarget(false);
    out.Picture = &picture;
    engine::GameObject& captionObject = Look::Place(object.GetTransform(), "Caption", {0.5f, 0.0f}, {0, 34}, {180, 48});
    Lettering(captionObject, font, caption, 36);
    out.Caption = &captionObject;
    // The ad badge in the corner away from the screen edge, inside the button.
    const glm::vec2 corner(leftEdge ? 1.0f : 0.0f, 1.0f);
    const glm::vec2 inset(leftEdge ? -12.0f : 12.0f, -12.0f);
    engine::GameObject& loading = Look::Place(object.GetTransform(), "Loading", corner, inset, {64, 64});
    Look::Sprite(loading, "ring", Look::Ink).SetRaycastTarget(false);
    engine::GameObject& ad = Look::Place(object.GetTransform(), "Ad", corner, inset, {64, 64});
    Look::Sprite(ad, "ad").SetRaycastTarget(false);
    // This is RewardedAdButton's own Look, not the ShellLook alias used around it. The struct is
    // local, but its pointers refer to scene objects, which outlive this function.
    RewardedAdButton::Look look;
    look.Back = &back;
    look.ActiveSprite = ActiveBack;
    look.InactiveSprite = InactiveBack;
    look.Loading = &loading;
    look.Ad = &ad;
    look.AdOnlyWhenReady = false;
    auto& rewarded = object.AddComponent<RewardedAdButton>();
    rewarded.SetLook(look);
    rewarded.ChangePlacement(placement);
    if (countdown) {
        engine::GameObject& bar = Look::Place(object.GetTransform(), "OfferTrack", {0.5f, 0.0f}, {0, 14}, {170, 20});
        Look::Sprite(bar, "bar", Track).SetRaycastTarget(false);
        // The fill has the track's size, 170 by 20, and is placed at its left end, so a full bar
        // covers the track exactly and an emptying one shrinks towards the left.
        engine::GameObject& fill = Look::Place(bar.GetTransform(), "OfferFill", {0.0f, 0.5f}, {0, 0}, {170, 20});
        out.OfferFill = &Look::Filled(fill, "bar_fill", Look::Paper, engine::Image::FillMethod::Horizontal,
                                      engine::Image::Origin::Left);
    }
    out.Object = &object;
    return out;
}

// The countdown of a running bonus: its picture in a disc with a ring that
// empties over the bonus's 60 s, what it does ("x2") and the seconds left.
// Hidden until the bonus starts.
struct Timer {
    // Object and Fill go to the bonus's controller; Label and Seconds are needed only while Build
    // connects the label to its text.
    engine::GameObject* Object = nullptr;
    engine::Image* Fill = nullptr;
    BonusTimerLabel* Label = nullptr;
    engine::Text* Seconds = nullptr;
};

Timer BuildTimer(engine::GameObject& root, const std::shared_ptr<const engine::Font>& font, const char* name,
                 bool leftEdge, glm::vec4 color, const char* icon) {
    const glm::vec2 anchor(leftEdge ? 0.0f : 1.0f, 0.0f);
    // Offsets count rightwards, so a timer on the right edge needs a negative one to stand inside
    // the screen.
    const float x = leftEdge ? TimerInset : -TimerInset;
    // Half the difference in height centres the timer on the button's row. With a button 200 high
    // it would be raised by (200 - 130) / 2 = 35.
    const float y = PlayArea::SideRowBottom + (ButtonSize.y - TimerSize.y) * 0.5f;
    engine::GameObject& timer = Look::Place(root.GetTransform(), name, anchor, {x, y}, TimerSize);
    Look::Sprite(timer, "pill", glm::vec4(Look::Ink.r, Look::Ink.g, Look::Ink.b, 0.7f)).SetRaycastTarget(false);
    // A disc of 110 in a pill 130 high leaves 10 above and below, matching the offset of 10 from
    // the left end. Changing TimerSize means changing these numbers too.
    engine::GameObject& disc = Look::Place(timer.GetTransform(), "Disc", {0.0f, 0.5f}, {10, 0}, {110, 110});
    Look::Sprite(disc, "disc", Look::Ink).SetRaycastTarget(false);
    engine::GameObject& ring = Look::Fill(disc, "TimerFill");
    engine::Image& fill =
        Look::Filled(ring, "ring", color, engine::Image::FillMethod::Radial360, engine::Image::Origin::Top);
    Look::Sprite(Look::Place(disc.GetTransform(), "Icon", {0.5f, 0.5f}, {0, 0}, {62, 62}), icon)
        .SetRaycastTarget(false);
    // What runs, and for how long yet.
    Lettering(Look::Place(timer.GetTransform(), "Kind", {1.0f, 1.0f}, {-16, -8}, {120, 64}), font, "x2", 56, color);
    engine::Text& seconds =
        Lettering(Look::Place(timer.GetTransform(), "Seconds", {1.0f, 0.0f}, {-16, 8}, {120, 56}), font, "60s", 44);
    // The label gets its parts later, in Build: it reads the seconds from the bonus's controller,
    // which does not exist yet.
    auto& label = timer.AddComponent<BonusTimerLabel>();
    timer.SetActive(false);
    return {&timer, &fill, &label, &seconds};
}

// Builds the popup once for both offers it can show, speed and squad, with the speed texts as its
// starting state. BonusPopup receives pointers to the pieces that differ between the two, so
// nothing has to be rebuilt when the offer changes.
BonusPopup& BuildPopup(engine::Engine& engine, const std::shared_ptr<const engine::Font>& font) {
    engine::GameObject& root = engine.CreateObject("BonusPopup");
    root.AddComponent<engine::Canvas>().SetSortOrder(BonusesBuilder::PopupSortOrder);
    engine::RectTransform::Of(root);
    // The shade takes every tap meant for what lies under the popup.
    Look::Backdrop(root, Look::Shade);

    engine::GameObject& panel = Look::Place(root.GetTransform(), "Panel", {0.5f, 0.5f}, {0, 0}, {860, 1040});
    Look::Sprite(panel, "panel", Look::Paper);
    engine::Text& title = Lettering(Look::Place(panel.GetTransform(), "Title", {0.5f, 1.0f}, {0, -70}, {780, 110}),
                                    font, BonusPopup::SpeedTitle, 84, Look::Sun);

    engine::GameObject& speed = Look::Place(panel.GetTransform(), "SpeedPicture", {0.5f, 1.0f}, {0, -210}, {300, 300});
    Look::Sprite(speed, "circle", Look::Sun).SetRaycastTarget(false);
    Look::Sprite(Look::Place(speed.GetTransform(), "Icon", {0.5f, 0.5f}, {0, 0}, {200, 200}), "bolt")
        .SetRaycastTarget(false);
    // Same anchor, offset and size as the speed picture, so the two occupy one spot and are meant
    // to be shown one at a time.
    engine::GameObject& squad = Look::Place(panel.GetTransform(), "SquadPicture", {0.5f, 1.0f}, {0, -210}, {300, 300});
    Look::Sprite(squad, "circle", Look::Violet).SetRaycastTarget(false);
    Look::Sprite(Look::Place(squad.GetTransform(), "Icon", {0.5f, 0.5f}, {0, 20}, {190, 190}), "worker")
        .SetRaycastTarget(false);
    engine::Text& size =
        Lettering(Look::Place(squad.GetTransform(), "SquadSize", {0.5f, 0.0f}, {0, -30}, {260, 100}), font, "+12", 80);

    engine::Text& message =
        Look::Label(Look::Place(panel.GetTransform(), "Message", {0.5f, 1.0f}, {0, -580}, {760, 120}), font,
                    BonusPopup::SpeedMessage, 40, Look::Ink, engine::HorizontalAlignment::Center);

    engine::GameObject& take = Look::Place(panel.GetTransform(), "Take", {0.5f, 0.0f}, {0, 80}, {600, 180});
    engine::Image& takeBack = Look::Sprite(take, "button", Look::Leaf);
    take.AddComponent<ScalableButton>();
    engine::GameObject& loading = Look::Place(take.GetTransform(), "Loading", {0.0f, 0.5f}, {40, 0}, {110, 110});
    Look::Sprite(loading, "ring", Look::Ink).SetRaycastTarget(false);
    engine::GameObject& adIcon = Look::Place(take.GetTransform(), "Ad", {0.0f, 0.5f}, {40, 0}, {110, 110});
    Look::Sprite(adIcon, "ad").SetRaycastTarget(false);
    Lettering(Look::Place(take.GetTransform(), "Text", {1.0f, 0.5f}, {-50, 0}, {380, 120}), font, "Get it!", 76);
    auto& rewarded = take.AddComponent<RewardedAdButton>();
    // This button tells its states apart by colour, Leaf and Stone, where the side buttons swap
    // sprites. Designated initializers must follow the order in which the Look declares its
    // fields.
    rewarded.SetLook(
        {.Back = &takeBack, .Active = Look::Leaf, .Inactive = Look::Stone, .Loading = &loading, .Ad = &adIcon});

    ScalableButton& closeButton = Look::CloseButton(panel.GetTransform(), {40, 40}, Look::Coral);

    auto& popup = root.AddComponent<BonusPopup>();
    BonusPopup::Parts parts;
    parts.Squad = &squad;
    parts.SquadSize = &size;
    parts.Speed = &speed;
    parts.Title = &title;
    parts.Message = &message;
    parts.RewardedButton = &rewarded;
    parts.Close = &closeButton;
    popup.SetParts(parts);
    // Hidden only after the parts are set. The popup starts out of sight, and the reference
    // returned below still refers to it.
    root.SetActive(false);
    return popup;
}

// Makes an otherwise bare object that marks a place in the scene. The engine holds the object, so
// the returned transform may be kept by address while that object exists.
engine::Transform& Point(engine::Engine& engine, const char* name, const glm::vec3& position) {
    engine::GameObject& object = engine.CreateObject(name);
    object.GetTransform().SetPosition(position);
    return object.GetTransform();
}

} // namespace

std::vector<engine::Template> BonusesBuilder::SquadPrefabs(const WorkerFactory& crew) {
    // The return type has to be written out: a deduced one would drop the reference and return the
    // component by value. It also turns the squad's component into the base type the factory works
    // with.
    return crew.PrefabsWith(
        [](engine::GameObject& root) -> Demontajnik& { return root.AddComponent<SquadBonusDemontajnik>(); },
        "Squad worker ");
}

// Only collects a Setting and passes it on; nothing is created in the scene here apart from what
// SquadPrefabs prepares. Stage points into `content` rather than holding a copy, so `content` must
// stay alive while the stage is in use.
BonusesBuilder::Bonuses BonusesBuilder::Build(engine::Engine& engine, const GameScenes::Content& content,
                                              engine::Transform& truck, engine::Transform& gate,
                                              const PlayScreenBuilder::PlayScreen& screen) {
    Setting setting;
    setting.Font = content.Shell.Font;
    setting.Truck = &truck;
    setting.Gate = &gate;
    setting.SquadSpawn = content.Stage.SquadSpawnPoint.Position;
    setting.SquadExit = content.Stage.SquadExitPoint.Position;
    setting.SquadPrefabs = SquadPrefabs(content.Crew);
    setting.SpawnEffect = content.Workers.Spawn;
    setting.Coins = screen.Coins;
    setting.Stage = &content.Stage;
    return Build(engine, setting);
}

// Builds from a Setting alone, so it can run without the game's full content. Truck and Gate reach
// the squad's controller as they are, null included; only the VIP is left out when something it
// needs is null.
BonusesBuilder::Bonuses BonusesBuilder::Build(engine::Engine& engine, const Setting& setting) {
    Bonuses out;
    // What the running bonuses do to the crew.
    engine.CreateObject("Boosts").AddComponent<Boosts>();
    engine::GameObject& root = engine.CreateObject("Bonuses");
    root.AddComponent<engine::Canvas>().SetSortOrder(CanvasSortOrder);
    engine::RectTransform::Of(root);
    // Root holds the side buttons and their timers. Boosts, the popup, the squad's points and
    // BonusKing are created as objects of their own, so hiding Root does not hide the popup.
    out.Root = &root;
    const std::shared_ptr<const engine::Font>& font = setting.Font;

    // Double profit: from the left edge, offered until taken.
    {
        SideButton button =
            BuildSideButton(root, font, "DoubleProfit", true, -300, Look::Gold, "coin", "x2 Coins", false,
                            ProfitPlacement);
        Timer timer = BuildTimer(root, font, "DoubleProfitTimer", true, Look::Gold, "coin");
        auto& profit = button.Object->AddComponent<DoubleProfitBonusController>();
        // Capturing by reference is sound although `profit` is a local name: it refers to the
        // component itself, not to a variable of this block. The label may therefore call it
        // later, as long as the button's object exists.
        timer.Label->SetParts(timer.Seconds, [&profit] { return profit.SecondsLeft(); });
        // No offer bar is passed, unlike for double speed below, because this button was built
        // without a countdown.
        profit.SetParts({timer.Fill, timer.Object});
        out.Profit = &profit;
    }
    // Double speed and the squad take turns in one place on the right edge.
    {
        SideButton button = BuildSideButton(root, font, "DoubleSpeed", false, 300, Look::Sun, "bolt", "x2 Speed", true,
                            SpeedPlacement);
        Timer timer = BuildTimer(root, font, "DoubleSpeedTimer", false, Look::Sun, "bolt");
        auto& speed = button.Object->AddComponent<DoubleSpeedBonusController>();
        timer.Label->SetParts(timer.Seconds, [&speed] { return speed.SecondsLeft(); });
        speed.SetParts({button.OfferFill, timer.Fill, timer.Object});
        out.Speed = &speed;
    }
    {
        // The squad has an offer bar but no timer beside the button, so the controller gets only
        // the bar as its Fill.
        SideButton button = BuildSideButton(root, font, "Squad", false, 300, Look::Violet, "worker", "Squad", true,
                            SquadPlacement);
        // The squad's size in the caption's row, after "Squad", clear of the
        // picture: both a little smaller, so the row keeps off the edges.
        constexpr float RowSize = 32.0f;
        // The height of 34 is the one BuildSideButton gave the caption. Only the sideways place
        // changes, and the size label below uses the same 34 to stay in line with it.
        engine::RectTransform::Of(*button.Caption).SetAnchoredPosition({-27, 34});
        button.Caption->GetComponent<engine::Text>()->SetFontSize(RowSize);
        // Starts with the smallest squad size and is then passed to the controller as
        // SquadSizeText.
        engine::Text& size =
            Lettering(Look::Place(button.Object->GetTransform(), "SquadSize", {0.5f, 0.0f}, {57, 34}, {64, 48}), font,
                      "+" + std::to_string(SquadBonusController::MinSquadSize), RowSize, Look::Sun);
        auto& squad = button.Object->AddComponent<SquadBonusController>();
        engine::Transform& spawn = Point(engine, "SquadSpawnPoint", setting.SquadSpawn);
        engine::Transform& exit = Point(engine, "SquadExitPoint", setting.SquadExit);
        // The spawn point must exist first, since the effect is built with its transform.
        engine::ParticleSystem& fx = WorkerFactory::BuildEffect(engine, setting.SpawnEffect, "SquadSpawnFX", spawn);
        SquadBonusController::Parts parts;
        parts.Fill = button.OfferFill;
        parts.SquadSizeText = &size;
        // `setting` is const, so the templates are copied here and stay available to the caller;
        // `parts` is then moved into the controller and not read again.
        parts.Prefabs = setting.SquadPrefabs;
        parts.Exit = &exit;
        parts.Truck = setting.Truck;
        parts.Gate = setting.Gate;
        parts.SpawnPosition = &spawn;
        parts.SpawnFX = &fx;
        squad.SetParts(std::move(parts));
        out.Squad = &squad;
    }

    out.Popup = &BuildPopup(engine, font);

    // Needs all three; if one is null the VIP is skipped and the other bonuses are built as usual.
    // When called through the overload above, Stage and Truck come from references, so only Coins
    // can be null.
    if (setting.Stage && setting.Truck && setting.Coins)
        VIPBuilder::Build(engine, *setting.Stage, *setting.Truck, *setting.Coins, font);

    auto& king = engine.CreateObject("BonusKing").AddComponent<BonusKing>();
    // The popup is the only thing Build passes to BonusKing; the three controllers are not handed
    // over here.
    king.SetPopup(out.Popup);
    out.King = &king;
    return out;
}

} // namespace game
