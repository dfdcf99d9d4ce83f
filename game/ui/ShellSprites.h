#pragma once

#include "engine/ui/SpriteAtlas.h"

#include <memory>
#include <string_view>

namespace engine {
class Image;
}

namespace game {

// The game's own pictures, drawn like the interface's: the settings panel's
// two faces of a switch's track ("toggle_on", green; "toggle_off", grey) and
// its knob ("toggle_knob", white, sliding over the track) and a "music_note" icon (white with
// a dark rim, to tint); and the worlds' emblems the world catalogue names
// ("world_meadow": a hill with a tree, "world_desert": dunes under the sun,
// "world_north": a snowy peak with pines), each in its world's colours in a
// round frame); and the map's scenery ("map_tree", "map_pine",
// "map_cactus": white with a darker side, tinted with a world's foliage).
// Everything else comes from the interface atlas.
class ShellSprites {
public:
    static constexpr const char* ToggleOn = "toggle_on";
    static constexpr const char* ToggleOff = "toggle_off";
    static constexpr const char* ToggleKnob = "toggle_knob";
    static constexpr const char* MusicNote = "music_note";
    static constexpr const char* WorldMeadow = "world_meadow";
    static constexpr const char* WorldDesert = "world_desert";
    static constexpr const char* WorldNorth = "world_north";
    static constexpr const char* MapTree = "map_tree";
    static constexpr const char* MapPine = "map_pine";
    static constexpr const char* MapCactus = "map_cactus";

    // Drawn on first use and shared after.
    static std::shared_ptr<const engine::SpriteAtlas> Atlas();
    // The atlas that has a sprite of that name: this one, else the
    // interface's; null when neither has it.
    static std::shared_ptr<const engine::SpriteAtlas> AtlasWith(std::string_view name);
    // Shows the named sprite from whichever atlas has it; false, logged, and
    // a plain colour when none has.
    static bool SetSprite(engine::Image& image, std::string_view name);
    // The map's scenery for a world with that emblem: cacti in the desert,
    // pines in the north, round trees anywhere else.
    static const char* MapPropFor(std::string_view emblem);
};

} // namespace game
