#pragma once

#include "engine/platform/Platform.h"

namespace game {

// The part of the screen the stage is seen in: the interface area (the
// screen less its safe-area insets, a portrait column on a wide window)
// less the play screen's top bar and its bottom rows. The play screen and
// the side buttons are laid out round it, and the camera frames the stage
// inside it. Bands are in reference units of the 1080-wide interface.
class PlayArea {
public:
    static constexpr float ReferenceWidth = 1080.0f;
    // The interface's widest shape: a wider screen gets a centred column.
    static constexpr float MaxAspect = 9.0f / 16.0f;
    // Coins, the world bar with the level and its progress, the map
    // button and the crew count.
    static constexpr float TopBand = 480.0f;
    // The banner (169), the upgrade cards (200 to 480, their marks a little
    // above) and the side buttons' row standing on them.
    static constexpr float SideRowBottom = 505.0f;
    static constexpr float SideButtonHeight = 190.0f;
    static constexpr float BottomBand = SideRowBottom + SideButtonHeight + 15.0f;

    // In pixels of the screen, from its bottom-left corner.
    static engine::Platform::Area Of(const engine::Platform::Area& interfaceArea);
    // The current engine's platform's; the whole reference screen without one.
    static engine::Platform::Area Current();
};

} // namespace game
