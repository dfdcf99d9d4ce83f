/*
 * Creates interface objects and dresses them with images, lettering and buttons in the shared
 * colours. The helpers build on each other: placing makes the object and its rectangle, the sprite
 * and label steps add one component to it, and the larger pieces combine these. Each returns a
 * reference to what it made, so a caller can adjust it further.
 */
#include "game/ui/ShellLook.h"

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/ui/ScalableButton.h"

namespace game {

// The position runs from the anchor point of the parent to the same point of the new object. With
// TopRight and {-24, -24}, the object's top right corner sits 24 in and 24 down from the parent's.
engine::GameObject& ShellLook::Place(engine::Transform& parent, const char* name, glm::vec2 anchor, glm::vec2 position,
                                     glm::vec2 size) {
    engine::GameObject& object = parent.GetGameObject().GetEngine().CreateObject(name, &parent);
    auto& rect = engine::RectTransform::Of(object);
    rect.Place(anchor, position, size);
    rect.SetPivot(anchor);
    return object;
}

engine::GameObject& ShellLook::Place(engine::GameObject& parent, const char* name, glm::vec2 anchor, glm::vec2 position,
                                     glm::vec2 size) {
    return Place(parent.GetTransform(), name, anchor, position, size);
}

engine::GameObject& ShellLook::Fill(engine::GameObject& parent, const char* name) {
    engine::GameObject& object = parent.GetEngine().CreateObject(name, &parent.GetTransform());
    engine::RectTransform::Of(object).Stretch();
    return object;
}

// Nothing here reorders the children, so call it before adding others if it is to lie behind them.
engine::Image& ShellLook::Backdrop(engine::GameObject& parent, glm::vec4 color) {
    engine::GameObject& object = parent.GetEngine().CreateObject("Shade", &parent.GetTransform());
    engine::RectTransform::Of(object).Cover();
    return Sprite(object, "white", color);
}

engine::Image& ShellLook::Sprite(engine::GameObject& object, const char* sprite, glm::vec4 color) {
    auto& image = object.AddComponent<engine::Image>();
    image.SetSprite(sprite);
    // Checked after the sprite is set, since the border belongs to the sprite found. If none was
    // found, the image keeps its default type.
    if (image.GetSprite() && image.GetSprite()->HasBorder()) image.SetType(engine::Image::Type::Sliced);
    image.SetColor(color);
    return image;
}

engine::Image& ShellLook::Filled(engine::GameObject& object, const char* sprite, glm::vec4 color,
                                 engine::Image::FillMethod method, engine::Image::Origin origin) {
    engine::Image& image = Sprite(object, sprite, color);
    // Replaces the sliced type that Sprite may have chosen, because the fill amount works on the
    // filled type.
    image.SetType(engine::Image::Type::Filled);
    image.SetFillMethod(method);
    image.SetFillOrigin(origin);
    image.SetFillAmount(1.0f);
    image.SetRaycastTarget(false);
    return image;
}

engine::TextStyle ShellLook::Lettering(std::shared_ptr<const engine::Font> font, float size, glm::vec4 color,
                                       glm::vec4 edge) {
    engine::TextStyle style;
    style.Font = std::move(font);
    style.Size = size;
    style.Color = color;
    style.OutlineColor = edge;
    style.OutlineWidth = 3.0f;
    // Text too long for its rectangle runs past the edge instead of being wrapped or cut, so
    // callers must leave room for it.
    style.Overflow = engine::TextOverflow::Overflow;
    return style;
}

engine::Text& ShellLook::Label(engine::GameObject& object, const engine::TextStyle& style, const std::string& text) {
    auto& label = object.AddComponent<engine::Text>();
    label.SetStyle(style);
    label.SetText(text);
    // Labels usually lie on top of buttons, and one that took touches would block the press.
    label.SetRaycastTarget(false);
    return label;
}

// The text becomes a std::string on the way to the other overload, so it must not be null.
engine::Text& ShellLook::Label(engine::GameObject& object, std::shared_ptr<const engine::Font> font, const char* text,
                               float size, glm::vec4 color, engine::HorizontalAlignment align) {
    engine::TextStyle style;
    style.Font = std::move(font);
    style.Size = size;
    style.Color = color;
    style.Horizontal = align;
    style.Vertical = engine::VerticalAlignment::Middle;
    style.Overflow = engine::TextOverflow::Overflow;
    return Label(object, style, text);
}

engine::Text& ShellLook::ButtonLabel(engine::GameObject& object, std::shared_ptr<const engine::Font> font,
                                     const char* text, float size) {
    return Label(object, Lettering(std::move(font), size, Paper, Ink), text);
}

// The inset is added to the corner's position as it stands, so both parts must be negative to move
// the button inwards. No click handler is attached; the caller subscribes to the returned button.
ScalableButton& ShellLook::CloseButton(engine::Transform& parent, glm::vec2 inset, glm::vec4 color) {
    engine::GameObject& close = Place(parent, "Close", TopRight, inset, {130, 130});
    Sprite(close, "circle_button", color);
    auto& button = close.AddComponent<ScalableButton>();
    // A cross of 70 centred in the 130 circle leaves 30 around it.
    Sprite(Place(close.GetTransform(), "Cross", Middle, {0, 0}, {70, 70}), "cross", Paper).SetRaycastTarget(false);
    return button;
}

} // namespace game
