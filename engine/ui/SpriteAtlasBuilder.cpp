/*
 * Gathers named paint recipes, finds a place for each in a square atlas, and hands the bitmap a
 * closure that paints them there. Add fixes names and sizes; Build sorts by height, tries Pack on
 * growing squares, then creates the bitmap and the sprite records from the same positions.
 * Entries, positions and sprites share one index order, whatever order the packing used.
 */
#include "engine/ui/SpriteAtlasBuilder.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

namespace {

// Rounds to nearest, so 0.5 becomes 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Places every size on shelves in a square of side `side`, each with
// `padding` free pixels round it; false when they do not fit.
bool Pack(const std::vector<glm::ivec2>& sizes, const std::vector<size_t>& order, int side, int padding,
          std::vector<glm::ivec2>& positions) {
    positions.assign(sizes.size(), glm::ivec2(0));
    int x = padding;
    int y = padding;
    int shelf = 0;
    for (size_t index : order) {
        const glm::ivec2 size = sizes[index];
        // Starting a new shelf cannot help a sprite wider than the square, and the width is not
        // tested again after the wrap.
        if (size.x + 2 * padding > side) return false;
        // With side 64 and padding 2, a sprite 28 wide sits at x = 2 and the next starts at 34,
        // where another 28 just fits.
        if (x + size.x + padding > side) {
            y += shelf + 2 * padding;
            x = padding;
            shelf = 0;
        }
        if (y + size.y + padding > side) return false;
        positions[index] = {x, y};
        x += size.x + 2 * padding; // each sprite keeps its own padding on both sides
        shelf = std::max(shelf, size.y);
    }
    return true;
}

} // namespace

bool SpriteAtlasBuilder::Add(std::string name, glm::ivec2 size, Paint paint, glm::vec4 border, glm::vec2 pivot) {
    for (const Entry& e : m_Entries) {
        if (e.Name == name) {
            Log::Warning("Sprite atlas: a second sprite named '", name, "' was refused");
            return false;
        }
    }
    // A bad size is replaced rather than refused, so the name can still be found and Add still
    // returns true.
    if (size.x < 1 || size.y < 1 || size.x > 2048 || size.y > 2048) {
        Log::Warning("Sprite atlas: sprite '", name, "' has size ", size.x, "x", size.y, "; using 1x1");
        size = glm::ivec2(1);
    }
    m_Entries.push_back({std::move(name), size, std::move(paint), border, pivot});
    return true;
}

std::unique_ptr<SpriteAtlas> SpriteAtlasBuilder::Build(int padding) const {
    padding = std::max(padding, 0);
    std::vector<glm::ivec2> sizes;
    for (const Entry& e : m_Entries) sizes.push_back(e.Size);
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // A stable sort keeps equal heights in the order they were added, so the layout is repeatable.
    std::stable_sort(order.begin(), order.end(), [&sizes](size_t a, size_t b) { return sizes[a].y > sizes[b].y; });

    std::vector<glm::ivec2> positions;
    // Ends because Add limits each side to 2048, so a large enough square is reached.
    int side = 64;
    while (!Pack(sizes, order, side, padding, positions)) side *= 2;

    auto atlas = std::make_unique<SpriteAtlas>();
    // The recipes and places are kept (a few closures), so the pixels can be
    // painted again after a renderer has let them go.
    auto paint = [entries = m_Entries, positions, side, padding](std::span<uint8_t> pixels) {
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            SpritePainter painter(e.Size.x, e.Size.y);
            if (e.Painter) e.Painter(painter);
            const glm::ivec2 at = positions[i];
            // The sprite, then its edge pixels repeated outwards into the padding.
            for (int row = -padding; row < e.Size.y + padding; ++row) {
                const int srcRow = std::clamp(row, 0, e.Size.y - 1);
                // Pack keeps each position at least `padding` from the top and left, so at.y + row
                // is not negative when cast.
                uint8_t* dst = pixels.data() + static_cast<size_t>(at.y + row) * side * 4;
                for (int x = -padding; x < e.Size.x + padding; ++x) {
                    const glm::vec4& p = painter.PixelAt(std::clamp(x, 0, e.Size.x - 1), srcRow);
                    uint8_t* px = dst + static_cast<size_t>(at.x + x) * 4;
                    px[0] = ToByte(p.r);
                    px[1] = ToByte(p.g);
                    px[2] = ToByte(p.b);
                    px[3] = ToByte(p.a);
                }
            }
        }
    };
    // The closure holds copies, since it may run after this builder is gone.
    atlas->m_Bitmap = AtlasBitmap(side, side, 4, std::move(paint));
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        const Entry& e = m_Entries[i];
        Sprite sprite;
        sprite.Name = e.Name;
        sprite.Position = positions[i];
        sprite.Size = e.Size;
        sprite.Pivot = e.Pivot;
        sprite.Border = e.Border;
        atlas->m_Sprites.push_back(std::move(sprite));
    }
    // The address is that of the heap-held atlas's own member, so it stays the same when the
    // unique_ptr is passed on.
    for (Sprite& sprite : atlas->m_Sprites) sprite.Texture = &atlas->m_Bitmap;
    return atlas;
}

} // namespace engine

