#pragma once

#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/SpritePainter.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Collects sprite recipes, paints them and packs them into one atlas. The
// result depends only on the recipes, so every build is pixel-identical.
class SpriteAtlasBuilder {
public:
    using Paint = std::function<void(SpritePainter&)>;

    // A duplicate name is refused with a warning (the first one stays).
    bool Add(std::string name, glm::ivec2 size, Paint paint, glm::vec4 border = glm::vec4(0.0f),
             glm::vec2 pivot = glm::vec2(0.5f));
    size_t Count() const { return m_Entries.size(); }

    // Shelf packing, tallest first, `padding` pixels apart; each sprite's
    // edge pixels are repeated into its padding so filtering never picks up
    // a neighbour. The atlas is the smallest power-of-two square that fits.
    std::unique_ptr<SpriteAtlas> Build(int padding = 2) const;

private:
    struct Entry {
        std::string Name;
        glm::ivec2 Size;
        Paint Painter;
        glm::vec4 Border;
        glm::vec2 Pivot;
    };
    std::vector<Entry> m_Entries;
};

} // namespace engine
