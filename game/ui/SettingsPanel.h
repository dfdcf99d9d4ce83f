#pragma once

#include <memory>

namespace engine {
class Font;
class Transform;
} // namespace engine

namespace game {

class Settings;

// Builds the settings corner of the screen under an interface canvas: the
// round gear button at the top right and, hanging from it, the rounded panel
// with its three switch rows (music, sounds, vibration), each a 600 x 150
// press target with an icon, a label and an on/off switch. Laid out on the
// 1080 x 1920 reference canvas; everything hangs from the top right corner,
// so it keeps its place on taller or wider phones.
class SettingsPanel {
public:
    static constexpr float GearSize = 150.0f;
    static constexpr float RowWidth = 600.0f;
    static constexpr float RowHeight = 150.0f;

    static Settings& Build(engine::Transform& canvas, std::shared_ptr<const engine::Font> font);
};

} // namespace game
