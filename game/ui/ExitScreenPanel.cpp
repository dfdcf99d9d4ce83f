/*
 * Creates the objects of the exit question under the canvas and wires them to an ExitScreen. The
 * root holds that component, while a child named Content holds all that is seen, so hiding the
 * question leaves the root and its component active. The parts are handed over once the buttons
 * exist, and the content is switched off last.
 */
#include "game/ui/ExitScreenPanel.h"

#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/ExitScreen.h"
#include "game/ui/ScalableButton.h"
#include "game/ui/ShellLook.h"

namespace game {

namespace {

using glm::vec2;

// Makes one button: the sprite and ScalableButton sit on the object itself, the caption on a
// child. The caption's box is smaller than the button, 300 x 120 inside 340 x 150, and sits 4
// units above the middle.
ScalableButton& MakeButton(engine::Transform& parent, const char* name, vec2 anchor, vec2 position, const char* label,
                           glm::vec4 color, const std::shared_ptr<const engine::Font>& font) {
    engine::GameObject& object = ShellLook::Place(parent, name, anchor, position,
                                                  {ExitScreenPanel::ButtonWidth, ExitScreenPanel::ButtonHeight});
    ShellLook::Sprite(object, "button", color);
    auto& button = object.AddComponent<ScalableButton>();
    engine::GameObject& text = ShellLook::Place(object.GetTransform(), "Label", ShellLook::Middle, {0, 4},
                                                {ExitScreenPanel::ButtonWidth - 40, ExitScreenPanel::ButtonHeight - 30});
    ShellLook::ButtonLabel(text, font, label, 56.0f);
    return button;
}

} // namespace

ExitScreen& ExitScreenPanel::Build(engine::Transform& canvas, std::shared_ptr<const engine::Font> font) {
    engine::Engine& engine = canvas.GetGameObject().GetEngine();
    engine::GameObject& root = engine.CreateObject("ExitScreen", &canvas);
    engine::RectTransform::Of(root).Stretch();

    // The part that ExitScreen switches on and off; whatever should vanish with the question has
    // to go under it.
    engine::GameObject& content = engine.CreateObject("Content", &root.GetTransform());
    engine::RectTransform::Of(content).Stretch();
    // The shade takes every touch, so nothing under the question reacts.
    ShellLook::Backdrop(content, ShellLook::Shade);

    engine::GameObject& card =
        ShellLook::Place(content.GetTransform(), "Card", ShellLook::Middle, {0, 0}, {CardWidth, CardHeight});
    ShellLook::Sprite(card, "panel");

    engine::GameObject& title =
        ShellLook::Place(card.GetTransform(), "Title", ShellLook::Top, {0, -60}, {CardWidth - 100, 110});
    ShellLook::Label(title, font, "Leave the game?", 68.0f, ShellLook::Ink, engine::HorizontalAlignment::Center);
    engine::GameObject& body =
        ShellLook::Place(card.GetTransform(), "Body", ShellLook::Top, {0, -190}, {CardWidth - 100, 90});
    ShellLook::Label(body, font, "Your progress is saved.", 44.0f, ShellLook::Ink, engine::HorizontalAlignment::Center);

    // Half a button plus 30 units, 340 / 2 + 30 = 200, to either side of the card's middle.
    // Measured from the buttons' centres, that leaves 60 units between them.
    const float spread = ButtonWidth / 2 + 30;
    ScalableButton& stay = MakeButton(card.GetTransform(), "CancelButton", ShellLook::Bottom, {-spread, 60}, "Stay",
                                      ShellLook::Leaf, font);
    ScalableButton& leave =
        MakeButton(card.GetTransform(), "ExitButton", ShellLook::Bottom, {spread, 60}, "Leave", ShellLook::Coral, font);
    // A child of the content, not of the card, so its bottom anchor refers to the full stretched
    // area.
    ScalableButton& clear = MakeButton(content.GetTransform(), "ClearProgress", ShellLook::Bottom, {0, 120},
                                       "Clear progress", ShellLook::Coral, font);
    // Its own inactive flag keeps it hidden even while the content is shown.
    clear.GetGameObject().SetActive(false);

    auto& screen = root.AddComponent<ExitScreen>();
    ExitScreen::Parts parts;
    parts.Content = &content;
    parts.ExitButton = &leave;
    parts.CancelButton = &stay;
    parts.ClearProgress = &clear;
    // Must happen before the screen's Start, which subscribes only to the buttons it finds then.
    screen.SetParts(parts);
    content.SetActive(false);
    return screen;
}

} // namespace game
