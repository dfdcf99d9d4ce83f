/*
 * Builds the gear and the settings panel as a tree of interface objects, then hands the finished
 * pieces to a Settings component that gives them behaviour. The gear and the panel share one
 * parent area, whose rectangle decides which touches leave the panel open. Rows are stacked
 * downwards from the title by index, and the panel's height is computed from the same measures.
 * The component is added after the objects it points to, and gets its parts before it is returned.
 */
#include "game/ui/SettingsPanel.h"

#include "engine/core/Engine.h"
#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/PanelShowAnimation.h"
#include "game/ui/ScalableButton.h"
#include "game/ui/Settings.h"
#include "game/ui/ShellLook.h"
#include "game/ui/ShellSprites.h"
#include "game/ui/SwitchKnob.h"

namespace game {

namespace {

// The panel hangs just under the gear; the area that keeps it open covers both.
constexpr float Margin = 24.0f;
// Rows are 600 wide and centred, which leaves 30 on either side.
constexpr float PanelWidth = 660.0f;
// 150 for the gear and a gap of 20 put the panel's top edge 170 below the top of the area.
constexpr float PanelTop = SettingsPanel::GearSize + 20.0f;
constexpr float RowGap = 20.0f;
constexpr float TitleHeight = 130.0f;
// 130 + 3 * (150 + 20) + 30 = 670. The 3 is the number of rows made in Build, so another row needs
// it raised too.
constexpr float PanelHeight = TitleHeight + 3 * (SettingsPanel::RowHeight + RowGap) + 30.0f;

// One read-only controller is made on the first call and shared by later ones. Its bool must keep
// the name "Show", because Settings sets it through the hash of that same word.
std::shared_ptr<const engine::AnimatorController> PanelController() {
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("SettingsPanel");
        c->AddState("Idle", 1.0f);
        c->AddBool("Show", false);
        return std::shared_ptr<const engine::AnimatorController>(std::move(c));
    }();
    return controller;
}

// The pointers do not own anything: both components belong to the row's objects.
struct Row {
    engine::Button* Button;
    engine::Image* Switch;
};

Row MakeRow(engine::Transform& panel, const char* name, int index, const char* label, const char* icon, bool shellIcon,
            glm::vec4 iconTint, const std::shared_ptr<const engine::Font>& font) {
    // The row hangs by its top edge, so y is where it starts: index 2 gives -(130 + 2 * 170) =
    // -470, and its bottom lies at -620 in a panel 670 high.
    const float y = -(TitleHeight + static_cast<float>(index) * (SettingsPanel::RowHeight + RowGap));
    engine::GameObject& row =
        ShellLook::Place(panel, name, ShellLook::Top, {0, y}, {SettingsPanel::RowWidth, SettingsPanel::RowHeight});
    ShellLook::Sprite(row, "button", ShellLook::RowTint);
    auto& button = row.AddComponent<ScalableButton>();

    // Across the 600 of the row, the icon spans 30 to 126, the label 146 to 416 and the switch 426
    // to 576, so a longer label would soon run into the switch.
    engine::GameObject& iconObject = ShellLook::Place(row.GetTransform(), "Icon", ShellLook::Left, {30, 0}, {96, 96});
    auto& image = iconObject.AddComponent<engine::Image>();
    if (shellIcon) image.SetSprite(ShellSprites::Atlas(), icon);
    else image.SetSprite(icon);
    image.SetColor(iconTint);
    // Icon, label, switch and knob all decline touches, so that a press anywhere on the row lands
    // on the row's own button.
    image.SetRaycastTarget(false);

    engine::GameObject& text = ShellLook::Place(row.GetTransform(), "Label", ShellLook::Left, {146, 0}, {270, 90});
    ShellLook::Label(text, font, label, 46.0f, ShellLook::Ink, engine::HorizontalAlignment::Left);

    engine::GameObject& toggle = ShellLook::Place(row.GetTransform(), "Switch", ShellLook::Right, {-24, 0}, {150, 82});
    auto& back = toggle.AddComponent<engine::Image>();
    back.SetSprite(ShellSprites::Atlas(), ShellSprites::ToggleOn);
    back.SetRaycastTarget(false);
    // The knob is 80 of the track's 176 sprite pixels and stands 42 off its middle.
    constexpr float scale = 150.0f / 176.0f;
    // The scale is about 0.85, which makes the knob about 68 wide and its shift about 36. Its far
    // edge is then some 70 from the middle, inside the switch's half width of 75.
    engine::GameObject& knob =
        ShellLook::Place(toggle.GetTransform(), "Knob", ShellLook::Middle, {0, 0}, glm::vec2(80.0f * scale));
    auto& knobImage = knob.AddComponent<engine::Image>();
    knobImage.SetSprite(ShellSprites::Atlas(), ShellSprites::ToggleKnob);
    knobImage.SetRaycastTarget(false);
    knob.AddComponent<SwitchKnob>().Setup(ShellSprites::ToggleOn, 42.0f * scale);
    return Row{&button, &back};
}

} // namespace

Settings& SettingsPanel::Build(engine::Transform& canvas, std::shared_ptr<const engine::Font> font) {
    engine::Engine& engine = canvas.GetGameObject().GetEngine();
    engine::GameObject& root = engine.CreateObject("Settings", &canvas);
    // The root fills the canvas, so the top right anchor of the area below is the canvas's own
    // corner.
    engine::RectTransform::Of(root).Stretch();
    auto& animator = root.AddComponent<engine::Animator>(PanelController());

    // Touches inside this area leave the panel open: the panel and its gear.
    engine::GameObject& area =
        ShellLook::Place(root.GetTransform(), "SettingsArea", ShellLook::TopRight, {-Margin, -Margin},
                         {PanelWidth, PanelTop + PanelHeight});

    engine::GameObject& gear =
        ShellLook::Place(area.GetTransform(), "SettingsButton", ShellLook::TopRight, {0, 0}, {GearSize, GearSize});
    ShellLook::Sprite(gear, "circle_button", ShellLook::Sky);
    auto& gearButton = gear.AddComponent<ScalableButton>();
    engine::GameObject& gearIcon = ShellLook::Place(gear.GetTransform(), "Icon", ShellLook::Middle, {0, 3}, {96, 96});
    // The picture lies over the gear button and must not catch the press meant for it.
    ShellLook::Sprite(gearIcon, "gear").SetRaycastTarget(false);

    engine::GameObject& panel =
        ShellLook::Place(area.GetTransform(), "Panel", ShellLook::TopRight, {0, -PanelTop}, {PanelWidth, PanelHeight});
    ShellLook::Sprite(panel, "panel");
    auto& group = panel.AddComponent<engine::CanvasGroup>();
    auto& show = panel.AddComponent<PanelShowAnimation>();
    show.SetAnimator(&animator);
    show.SetGroup(&group);
    // Closed from the first frame, before the animation has run once.
    group.SetAlpha(0.0f);
    // Zero opacity only hides the panel; these two settings keep its unseen rows from taking
    // presses.
    group.SetBlocksRaycasts(false);
    group.SetInteractable(false);

    engine::GameObject& title = ShellLook::Place(panel.GetTransform(), "Title", ShellLook::Top, {0, -30}, {480, 90});
    ShellLook::Label(title, font, "Settings", 60.0f, ShellLook::Ink, engine::HorizontalAlignment::Center);

    const Row music = MakeRow(panel.GetTransform(), "MusicButton", 0, "Music", ShellSprites::MusicNote, true,
                              glm::vec4(1.0f, 0.62f, 0.26f, 1.0f), font);
    const Row sounds = MakeRow(panel.GetTransform(), "SoundsButton", 1, "Sounds", "speaker_on", false, ShellLook::Sky, font);
    const Row vibro = MakeRow(panel.GetTransform(), "VibroButton", 2, "Vibration", "vibration", false,
                              glm::vec4(0.65f, 0.42f, 1.0f, 1.0f), font);

    auto& settings = root.AddComponent<Settings>();
    Settings::Parts parts;
    parts.Animator = &animator;
    parts.SettingsButton = &gearButton;
    parts.MusicButton = music.Button;
    parts.SoundsButton = sounds.Button;
    parts.VibroButton = vibro.Button;
    // The whole area is given, not just the panel. With the panel alone, a finger on the gear
    // would count as outside and close it, and the click that follows would open it again.
    parts.SettingsRect = &engine::RectTransform::Of(area);
    parts.MusicBack = music.Switch;
    parts.SoundBack = sounds.Switch;
    parts.VibroBack = vibro.Switch;
    // The knob was set up with this same on sprite name, so change both together.
    parts.On = {ShellSprites::Atlas(), ShellSprites::ToggleOn};
    parts.Off = {ShellSprites::Atlas(), ShellSprites::ToggleOff};
    settings.SetParts(parts);
    return settings;
}

} // namespace game
