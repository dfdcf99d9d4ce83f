/*
 * Looks up sprites and their pixels in a packed atlas, and builds the shared default atlas on
 * first request.
 */
#include "engine/ui/SpriteAtlas.h"

#include "engine/ui/InterfaceSprites.h"
#include "engine/ui/SpriteAtlasBuilder.h"

namespace engine {

std::shared_ptr<const SpriteAtlas> SpriteAtlas::Default() {
    // Immutable once drawn, so every engine in the process may share it.
    static const std::shared_ptr<const SpriteAtlas> atlas = [] {
        // A static's initialiser runs once, even when several threads ask first together.
        SpriteAtlasBuilder builder;
        InterfaceSprites::AddTo(builder);
        return std::shared_ptr<const SpriteAtlas>(builder.Build());
    }();
    return atlas;
}

// A linear search by exact name; the pointer is good while the atlas lives.
const Sprite* SpriteAtlas::Find(std::string_view name) const {
    for (const Sprite& sprite : m_Sprites)
        if (sprite.Name == name) return &sprite;
    return nullptr;
}

glm::u8vec4 SpriteAtlas::PixelAt(const Sprite& sprite, int x, int y) const {
    if (x < 0 || y < 0 || x >= sprite.Size.x || y >= sprite.Size.y) return glm::u8vec4(0);
    const int px = sprite.Position.x + x;
    // A sprite 10 high at row 20 has its y = 0 in row 29.
    const int row = sprite.Position.y + sprite.Size.y - 1 - y;
    return {m_Bitmap.At(px, row, 0), m_Bitmap.At(px, row, 1), m_Bitmap.At(px, row, 2), m_Bitmap.At(px, row, 3)};
}

} // namespace engine
