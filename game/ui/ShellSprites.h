#pragma once

#include "engine/ui/SpriteAtlas.h"

#include <memory>
#include <string_view>

namespace engine {
class Image;
}

namespace game {

// The game's own pictures, drawn like the interface's: the settings panel's
// two faces of a switch ("toggle_on", a green track with the knob right;
// "toggle_off", grey with the knob left) and a "music_note" icon (white with
// a dark rim, to tint); and the worlds' emblems the world catalogue names
// ("world_meadow": a hill with a tree, "world_desert": dunes under the sun,
// "world_north": a snowy peak with pines), each in its world's colours in a
// round frame. Everything else comes from the interface atlas.
class ShellSprites {
public:
    static constexpr const char* ToggleOn = "toggle_on";
    static constexpr const char* ToggleOff = "toggle_off";
    static constexpr const char* MusicNote = "music_note";
    static constexpr const char* WorldMeadow = "world_meadow";
    static constexpr const char* WorldDesert = "world_desert";
    static constexpr const char* WorldNorth = "world_north";

    // Drawn on first use and shared after.
    static std::shared_ptr<const engine::SpriteAtlas> Atlas();
    // The atlas that has a sprite of that name: this one, else the
    // interface's; null when neither has it.
    static std::shared_ptr<const engine::SpriteAtlas> AtlasWith(std::string_view name);
    // Shows the named sprite from whichever atlas has it; false, logged, and
    // a plain colour when none has.
    static bool SetSprite(engine::Image& image, std::string_view name);
};

} // namespace game
