/*
 * Resolves a list of sprite names to pointers once, so that text can look sprites up by number.
 */
#include "engine/ui/InlineSpriteSet.h"

#include "engine/core/Log.h"
#include "engine/ui/SpriteAtlas.h"

namespace engine {

InlineSpriteSet::InlineSpriteSet(std::shared_ptr<const SpriteAtlas> atlas, const std::vector<std::string_view>& names)
    : m_Atlas(std::move(atlas)) {
    for (std::string_view name : names) {
        const Sprite* sprite = m_Atlas ? m_Atlas->Find(name) : nullptr;
        if (!sprite) Log::Warning("Inline sprites: no sprite named '", name, "' in the atlas");
        // A missing sprite is stored as null so later ones keep their numbers: without "star",
        // "worker" is still 2.
        m_Sprites.push_back(sprite);
    }
}

const InlineSpriteSet& InlineSpriteSet::Default() {
    // Built on the first call and shared from then on.
    static const InlineSpriteSet set(SpriteAtlas::Default(),
                                     {"coin", "star", "worker", "bolt", "dumbbell", "stopwatch", "lock", "ad"});
    return set;
}

const Sprite* InlineSpriteSet::At(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_Sprites.size()) return nullptr;
    return m_Sprites[static_cast<size_t>(index)];
}

} // namespace engine
