#pragma once

#include "engine/ui/AtlasBitmap.h"
#include "engine/ui/Sprite.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine {

// Sprites packed into one RGBA bitmap (premultiplied alpha), found by name.
// Built by SpriteAtlasBuilder; the interface's own set is Default().
class SpriteAtlas {
public:
    SpriteAtlas() = default;
    SpriteAtlas(const SpriteAtlas&) = delete; // sprites point at the bitmap
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    // The interface sprites of InterfaceSprites, drawn on first use and shared after.
    static std::shared_ptr<const SpriteAtlas> Default();

    // Null when there is no such sprite.
    const Sprite* Find(std::string_view name) const;
    const std::vector<Sprite>& Sprites() const { return m_Sprites; }
    const AtlasBitmap& Bitmap() const { return m_Bitmap; }

    // The premultiplied RGBA of a sprite's pixel, x right and y up from its
    // bottom-left pixel; zero outside the sprite.
    glm::u8vec4 PixelAt(const Sprite& sprite, int x, int y) const;

private:
    friend class SpriteAtlasBuilder;

    AtlasBitmap m_Bitmap;
    std::vector<Sprite> m_Sprites;
};

} // namespace engine
