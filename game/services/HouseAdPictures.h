#pragma once

#include "engine/ui/SpriteAtlas.h"

#include <glm/glm.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace game {

// The pictures on the house ads: each world's scene as the game itself draws
// it (its first structure finished, its crew and scenery), made by
// tools/card_gen into content/ads/<World>.png and committed, so reading them
// needs no graphics device. One atlas holds them all, each sprite named after
// its world, with rounded corners to sit on a card.
class HouseAdPictures {
public:
    static constexpr glm::ivec2 Size{480, 360};
    static constexpr float CornerRadius = 28.0f;

    // "ads/<World>.png", under the content folder.
    static std::filesystem::path RelativePath(const std::string& world);

    // The pictures there are of `worlds`. A missing or broken one (or one of
    // another size) is logged and left out: that world's ads go without a
    // picture. Null when there is none at all.
    static std::shared_ptr<const engine::SpriteAtlas> Load(const std::filesystem::path& contentFolder,
                                                           const std::vector<std::string>& worlds);
};

} // namespace game
