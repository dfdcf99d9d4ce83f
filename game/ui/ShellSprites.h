#pragma once

#include "engine/ui/SpriteAtlas.h"

#include <memory>

namespace game {

// The settings panel's own pictures, drawn like the interface's: the two
// faces of a switch ("toggle_on", a green track with the knob right;
// "toggle_off", grey with the knob left) and a "music_note" icon (white with
// a dark rim, to tint). Everything else comes from the interface atlas.
class ShellSprites {
public:
    static constexpr const char* ToggleOn = "toggle_on";
    static constexpr const char* ToggleOff = "toggle_off";
    static constexpr const char* MusicNote = "music_note";

    // Drawn on first use and shared after.
    static std::shared_ptr<const engine::SpriteAtlas> Atlas();
};

} // namespace game
