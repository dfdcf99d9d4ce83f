#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class SpriteAtlas;
struct Sprite;

// The sprites a text's <sprite=K> tags refer to, by index.
class InlineSpriteSet {
public:
    InlineSpriteSet() = default;
    // Names missing from the atlas are logged and leave their index empty.
    InlineSpriteSet(std::shared_ptr<const SpriteAtlas> atlas, const std::vector<std::string_view>& names);

    // The interface atlas with the coin first (prices read "12.3k <sprite=0>"),
    // then star, worker, bolt, dumbbell, stopwatch, lock and ad.
    static const InlineSpriteSet& Default();

    // Null for an index it does not have.
    const Sprite* At(int index) const;
    size_t Count() const { return m_Sprites.size(); }

private:
    std::shared_ptr<const SpriteAtlas> m_Atlas; // keeps the sprites alive
    std::vector<const Sprite*> m_Sprites;
};

} // namespace engine
