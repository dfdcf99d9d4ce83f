/*
 * Maps a fraction of a sprite to atlas texture coordinates, or returns it unchanged without a
 * usable texture.
 */
#include "engine/ui/Sprite.h"

#include "engine/ui/AtlasBitmap.h"

namespace engine {

glm::vec2 Sprite::UvAt(glm::vec2 fraction) const {
    if (!Texture || Texture->Width() == 0 || Texture->Height() == 0) return fraction;
    const glm::vec2 atlas(static_cast<float>(Texture->Width()), static_cast<float>(Texture->Height()));
    // Fractions run upwards but atlas rows run down, hence the flipped y.
    const glm::vec2 pixel(static_cast<float>(Position.x) + fraction.x * static_cast<float>(Size.x),
                          static_cast<float>(Position.y) + (1.0f - fraction.y) * static_cast<float>(Size.y));
    return pixel / atlas;
}

} // namespace engine
