#include "game/ui/ShellLook.h"

#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/ui/ScalableButton.h"

namespace game {

engine::GameObject& ShellLook::Place(engine::Transform& parent, const char* name, glm::vec2 anchor, glm::vec2 position,
                                     glm::vec2 size) {
    engine::GameObject& object = parent.GetGameObject().GetEngine().CreateObject(name, &parent);
    auto& rect = engine::RectTransform::Of(object);
    rect.Place(anchor, position, size);
    rect.SetPivot(anchor);
    return object;
}

engine::Image& ShellLook::Sprite(engine::GameObject& object, const char* sprite, glm::vec4 color) {
    auto& image = object.AddComponent<engine::Image>();
    image.SetSprite(sprite);
    if (image.GetSprite() && image.GetSprite()->HasBorder()) image.SetType(engine::Image::Type::Sliced);
    image.SetColor(color);
    return image;
}

engine::Text& ShellLook::Label(engine::GameObject& object, std::shared_ptr<const engine::Font> font, const char* text,
                               float size, glm::vec4 color, engine::HorizontalAlignment align) {
    auto& label = object.AddComponent<engine::Text>();
    engine::TextStyle style;
    style.Font = std::move(font);
    style.Size = size;
    style.Color = color;
    style.Horizontal = align;
    style.Vertical = engine::VerticalAlignment::Middle;
    style.Overflow = engine::TextOverflow::Overflow;
    label.SetStyle(style);
    label.SetText(text);
    label.SetRaycastTarget(false);
    return label;
}

engine::Text& ShellLook::ButtonLabel(engine::GameObject& object, std::shared_ptr<const engine::Font> font,
                                     const char* text, float size) {
    engine::Text& label = Label(object, std::move(font), text, size, Paper, engine::HorizontalAlignment::Center);
    label.SetOutline(Ink, 3.0f);
    return label;
}

ScalableButton& ShellLook::CloseButton(engine::Transform& parent, glm::vec2 inset, glm::vec4 color) {
    engine::GameObject& close = Place(parent, "Close", {1.0f, 1.0f}, inset, {130, 130});
    Sprite(close, "circle_button", color);
    auto& button = close.AddComponent<ScalableButton>();
    Sprite(Place(close.GetTransform(), "Cross", {0.5f, 0.5f}, {0, 0}, {70, 70}), "cross", Paper).SetRaycastTarget(false);
    return button;
}

} // namespace game
