#pragma once

namespace engine {

class SpriteAtlasBuilder;

// The recipes of the interface's own sprites, drawn from vector shapes:
// rounded buttons and panels (soft drop shadow, 3 px darker outline, 9-slice
// borders), bars, circles, the coin, a glow, and the icons (white with a dark
// rim, so an Image colour tints them). Sizes suit the 1080 x 1920 canvas.
//
// Names: white, button, panel, pill, circle_button, circle, disc, ring, bar,
// bar_fill, glow, coin, hand, plus, check, cross, lock, star, arrow_left,
// arrow_right, arrow_up, arrow_down, gear, speaker_on, speaker_off,
// vibration, map_pin, play, ad, worker, bolt, dumbbell, stopwatch.
class InterfaceSprites {
public:
    static void AddTo(SpriteAtlasBuilder& builder);
};

} // namespace engine
