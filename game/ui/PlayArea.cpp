/*
 * Cuts two bands, scaled by the area's width, off the interface area.
 */
#include "game/ui/PlayArea.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace game {

engine::Platform::Area PlayArea::Of(const engine::Platform::Area& interfaceArea) {
    const float scale = interfaceArea.Size.x / ReferenceWidth;
    engine::Platform::Area play = interfaceArea;
    play.Min.y += BottomBand * scale;
    // At 540 pixels wide the scale is 0.5 and the bands take 595; the floor keeps a short area's
    // height positive.
    play.Size.y = std::max(1.0f, interfaceArea.Size.y - (TopBand + BottomBand) * scale);
    return play;
}

engine::Platform::Area PlayArea::Current() {
    if (engine::Engine::HasCurrent() && engine::Engine::Get().HasPlatform())
        return Of(engine::Engine::Get().GetPlatform().InterfaceArea());
    return Of({glm::vec2(0.0f), glm::vec2(ReferenceWidth, ReferenceWidth * 16.0f / 9.0f)});
}

} // namespace game
