/*
 * Assembles the VIP and its claim panel from engine objects and wires them to one
 * VIPBonusController. Build makes the body first, then moves the bag into a separate hands object,
 * because the money burst is placed from there. BuildOverhead and BuildPanel add the two canvases
 * and return what the controller needs. The controller comes last and receives everything as plain
 * pointers through SetParts.
 */
#include "game/scene/VIPBuilder.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/bonuses/VIPBonusController.h"
#include "game/bonuses/VIPBonusUI.h"
#include "game/crew/CharacterPoses.h"
#include "game/scene/PropBuilder.h"
#include "game/scene/StructureSource.h"
#include "game/services/RewardedAdButton.h"
#include "game/ui/CoinsPanel.h"
#include "game/ui/ScalableButton.h"
#include "game/ui/ShellLook.h"

namespace game {

namespace {

// Alpha 0 keeps the tap area's image in place for the button while nothing of it is seen.
const glm::vec4 Clear{1.0f, 1.0f, 1.0f, 0.0f};

// Built on the first call and shared by later ones, as the static local is initialised once.
std::shared_ptr<const engine::AnimatorController> CharacterController() {
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("VIP");
        c->AddState("Idle", VIPBuilder::IdleCycleSeconds, true);
        c->AddState("Walk", VIPBuilder::WalkCycleSeconds, true);
        c->SetDefaultState("Idle");
        return c;
    }();
    return controller;
}

// The bag sways on its own while it is carried; a claim stops it.
std::shared_ptr<const engine::AnimatorController> BagController() {
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("VIP bag");
        c->AddState("Sway", 1.2f, true);
        return c;
    }();
    return controller;
}

// Coins spraying up out of where the bag was and raining back down.
engine::ParticleSystem::Settings MoneyBurst() {
    // Speed and gravity fit the lifetimes: a coin shot straight up at 3.4 slows by 7 a second,
    // peaks after about 0.49 s some 0.83 units up and is back at its starting height after 0.97 s,
    // within the longest life of 1.0. At 2.4 it is back after 0.69 s, just inside the shortest.
    engine::ParticleSystem::Settings s;
    s.Duration = 1.0f;
    s.Looping = false;
    s.StartLifetime = {0.7f, 1.0f};
    s.StartSpeed = {2.4f, 3.4f};
    s.StartSize = {0.09f, 0.13f};
    s.StartColor = ShellLook::Sun;
    s.EndColor = glm::vec4(1.0f, 0.88f, 0.45f, 0.0f);
    // Coins shrink and fade as they age, the end colour having alpha 0, so they don't vanish
    // abruptly.
    s.EndSize = 0.7f;
    s.Gravity = {0.0f, -7.0f, 0.0f};
    s.Bursts = {{0.0f, 36}};
    s.Shape = engine::ParticleSystem::EmitterShape::Cone;
    s.Radius = 0.15f;
    s.Angle = 30.0f;
    // Leaves room above the single burst of 36, so the cap cuts none of it off.
    s.MaxParticles = 48;
    // Coins already in the air keep their own paths if the VIP moves on.
    s.Space = engine::ParticleSystem::SimulationSpace::World;
    return s;
}

// Pointers to scene objects made by BuildOverhead, carried to Build for the controller; the struct
// owns none of them.
struct Overhead {
    engine::Transform* Root = nullptr;
    engine::Button* Tap = nullptr;
    engine::GameObject* FillBack = nullptr;
    engine::Image* Fill = nullptr;
};

// A world canvas standing on the VIP's feet and facing the camera: the tap
// area covers the body, the countdown floats over the hat, a little to the
// stage's side, clear of the buttons at the screen's left edge.
Overhead BuildOverhead(engine::Engine& engine, engine::Transform& vip, const glm::quat& facing) {
    Overhead out;
    engine::GameObject& canvas = engine.CreateObject("Overhead", &vip.GetTransform());
    canvas.AddComponent<engine::Canvas>().SetRenderMode(engine::RenderMode::WorldSpace);
    auto& rect = engine::RectTransform::Of(canvas);
    rect.SetSizeDelta({300.0f, 500.0f});
    // The pivot at the bottom centre puts the canvas's lower edge at the feet, so it reaches
    // upward. At OverheadScale its 300 by 500 units make 1.5 by 2.5 world units.
    rect.SetPivot({0.5f, 0.0f});
    canvas.GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    canvas.GetTransform().SetLocalScale(glm::vec3(VIPBuilder::OverheadScale));
    // Set as a world rotation, not a local one: the canvas hangs under the VIP, which has a
    // rotation of its own, and would otherwise face the camera only by chance.
    canvas.GetTransform().SetRotation(facing);
    out.Root = &canvas.GetTransform();

    // Seen from above the character is short on screen: the area reaches a
    // little past it all round, so a tap that grazes the VIP still counts.
    engine::GameObject& tap = ShellLook::Place(canvas.GetTransform(), "Tap", {0.5f, 0.0f}, {0, -20}, {280, 400});
    ShellLook::Sprite(tap, "white", Clear);
    auto& button = tap.AddComponent<engine::Button>();
    // The button has no look to change, and a tint on press could make the clear image visible.
    button.SetTransition(engine::Button::Transition::None);
    out.Tap = &button;

    engine::GameObject& back = ShellLook::Place(canvas.GetTransform(), "FillBack", {0.5f, 1.0f}, {70, -30}, {150, 150});
    ShellLook::Sprite(back, "circle", ShellLook::SeeThrough(ShellLook::Ink, 0.7f));
    engine::GameObject& fillObject = ShellLook::Place(back.GetTransform(), "Fill", {0.5f, 0.5f}, {0, 0}, {150, 150});
    engine::Image& fill = ShellLook::Sprite(fillObject, "ring", ShellLook::Sun);
    // A ring drawn as a pie from the top: an amount of 1 shows the whole circle and 0.25 a quarter
    // of it. It starts full.
    fill.SetType(engine::Image::Type::Filled);
    fill.SetFillMethod(engine::Image::FillMethod::Radial360);
    fill.SetFillOrigin(engine::Image::Origin::Top);
    fill.SetFillAmount(1.0f);
    fill.SetRaycastTarget(false);
    engine::GameObject& coin = ShellLook::Place(back.GetTransform(), "Coin", {0.5f, 0.5f}, {0, 0}, {90, 90});
    ShellLook::Sprite(coin, "coin").SetRaycastTarget(false);
    // Hides the countdown as a whole, since the ring and the coin are its children. The tap area
    // is a sibling and stays active.
    back.SetActive(false);
    out.FillBack = &back;
    out.Fill = &fill;
    return out;
}

// The component sits on the panel, a child of the canvas object, so switching the returned object
// on or off takes shade and card together while the canvas itself stays active.
VIPBonusUI& BuildPanel(engine::Engine& engine, const std::shared_ptr<const engine::Font>& font) {
    engine::GameObject& root = engine.CreateObject("VIPCanvas");
    root.AddComponent<engine::Canvas>().SetSortOrder(VIPBuilder::CanvasSortOrder);
    engine::RectTransform::Of(root);

    engine::GameObject& panel = engine.CreateObject("VIPBonusUI", &root.GetTransform());
    engine::RectTransform::Of(panel).Stretch();
    // The shade takes every touch, so the scene under the panel stays still.
    ShellLook::Backdrop(panel, ShellLook::Shade);

    engine::GameObject& card = ShellLook::Place(panel.GetTransform(), "Card", {0.5f, 0.5f}, {0, 0}, {840, 720});
    ShellLook::Sprite(card, "panel", ShellLook::Paper);
    ShellLook::Label(ShellLook::Place(card.GetTransform(), "Title", {0.5f, 1.0f}, {0, -70}, {720, 110}), font,
                     "A bag of money!", 78, ShellLook::Ink, engine::HorizontalAlignment::Center);
    // Starts with no text; VIPBonusUI receives the label through its Parts.
    engine::Text& reward =
        ShellLook::ButtonLabel(ShellLook::Place(card.GetTransform(), "Reward", {0.5f, 1.0f}, {0, -250}, {720, 150}),
                               font, "", 120);
    reward.SetTextColor(ShellLook::Sun);

    engine::GameObject& claim = ShellLook::Place(card.GetTransform(), "Claim", {0.5f, 0.0f}, {0, 80}, {600, 170});
    ShellLook::Sprite(claim, "button", ShellLook::Leaf);
    claim.AddComponent<ScalableButton>();
    // The loading ring and the ad icon take the same spot on the button, and RewardedAdButton gets
    // both through SetLook.
    engine::GameObject& loading = ShellLook::Place(claim.GetTransform(), "Loading", {0.0f, 0.5f}, {40, 0}, {100, 100});
    ShellLook::Sprite(loading, "ring", ShellLook::Paper);
    engine::GameObject& ad = ShellLook::Place(claim.GetTransform(), "Ad", {0.0f, 0.5f}, {40, 0}, {100, 100});
    ShellLook::Sprite(ad, "ad", ShellLook::Paper);
    ShellLook::ButtonLabel(ShellLook::Place(claim.GetTransform(), "Text", {1.0f, 0.5f}, {-50, 0}, {380, 120}), font,
                           "Claim", 76);

    auto& claimAd = claim.AddComponent<RewardedAdButton>();
    claimAd.SetLook({.Loading = &loading, .Ad = &ad});
    claimAd.ChangePlacement(std::string(VIPBonusUI::Placement));

    ScalableButton& closeButton = ShellLook::CloseButton(card.GetTransform(), {30, 30}, ShellLook::Stone);

    auto& ui = panel.AddComponent<VIPBonusUI>();
    VIPBonusUI::Parts parts;
    parts.Reward = &reward;
    parts.Close = &closeButton;
    parts.Claim = &claimAd;
    ui.SetParts(parts);
    // Closed only after the parts are set, so the panel is complete before it is first opened.
    panel.SetActive(false);
    return ui;
}

} // namespace

VIPBonusController& VIPBuilder::Build(engine::Engine& engine, const StageLayout& stage, engine::Transform& truck,
                                      CoinsPanel& coins, std::shared_ptr<const engine::Font> font) {
    const StageLayout::Placement& placement = stage.VIP;
    engine::GameObject& vip = engine.CreateObject("VIPBonusController");
    engine::Transform& root = vip.GetTransform();
    root.SetPosition(placement.Position);
    root.SetRotation(StructureSource::RotationOf(placement.Rotation));
    // The character's animator comes before the bag's, so the drawn pose of
    // the whole body (bag included) is the character's.
    auto& animator = vip.AddComponent<engine::Animator>(CharacterController());
    PropBuilder props;
    // Has to run before the search for the bag, which is one of the parts it creates.
    props.Build(placement.Model, root);

    // The bag rides in the hands where it is authored: the drawn pose then
    // holds the arms out around it.
    engine::Transform* bag = root.Find(VIPBonusController::BagName);
    if (bag) {
        engine::GameObject& hands = engine.CreateObject(std::string(CharacterPoses::Hands), &root);
        // The hands take over the bag's position and the bag moves to their origin, so it stays
        // where it was authored: a bag at (0, 1.1, 0.4) becomes hands at (0, 1.1, 0.4) with the
        // bag at zero. With two objects, the bag can sway about the hands without changing where
        // they are.
        hands.GetTransform().SetLocalPosition(bag->LocalPosition());
        bag->SetParent(&hands.GetTransform(), false);
        bag->SetLocalPosition(glm::vec3(0.0f));
        bag->GetGameObject().AddComponent<engine::Animator>(BagController());
    } else {
        // A body without a bag is logged and building goes on; the controller then gets a null
        // Bag.
        engine::Log::Error("the VIP's body has no part \"", VIPBonusController::BagName, "\"");
    }

    engine::GameObject& fx = engine.CreateObject("MoneyGatheringFX", &root);
    // By now the bag's parent is the hands object, which holds the authored position; the bag's
    // own local position is zero. Without a bag the burst starts one unit above the feet.
    fx.GetTransform().SetLocalPosition(bag ? bag->Parent()->LocalPosition() : glm::vec3(0.0f, 1.0f, 0.0f));
    auto& burst = fx.AddComponent<engine::ParticleSystem>(MoneyBurst());

    // Takes the camera's authored rotation from the stage, so the canvas is parallel to the
    // screen.
    const Overhead overhead = BuildOverhead(engine, root, StructureSource::RotationOf(stage.Camera.Rotation));
    VIPBonusUI& panel = BuildPanel(engine, font);

    auto& controller = vip.AddComponent<VIPBonusController>();
    VIPBonusController::Parts parts;
    parts.Animator = &animator;
    parts.Bag = bag;
    // The truck and the coins panel belong to the caller and are kept by address, so they have to
    // outlive the controller's use of them.
    parts.Truck = &truck;
    parts.MoneyGatheringFX = &burst;
    parts.Fill = overhead.Fill;
    parts.FillBack = overhead.FillBack;
    parts.UI = &panel.GetGameObject();
    parts.Button = overhead.Tap;
    parts.Coins = &coins;
    parts.Overhead = overhead.Root;
    controller.SetParts(parts);
    return controller;
}

} // namespace game
