#pragma once

#include "RecipeKit.h"

#include "game/scene/StructureSource.h"
#include "game/base/WorldInfo.h"

#include <vector>

namespace content_gen {

// The recipes of the first world's structures: each lays out one
// structure's parts in a few loops, coloured from the world's palette.
class MeadowRecipes : private RecipeKit {
public:
    MeadowRecipes() = delete;

    static std::vector<game::StructureSource> All(const game::WorldInfo::Palette& palette);

    static game::StructureSource Well(const game::WorldInfo::Palette& palette);
    static game::StructureSource Cottage(const game::WorldInfo::Palette& palette);
    static game::StructureSource Gazebo(const game::WorldInfo::Palette& palette);
    static game::StructureSource Bridge(const game::WorldInfo::Palette& palette);
    static game::StructureSource Barn(const game::WorldInfo::Palette& palette);
    static game::StructureSource Windmill(const game::WorldInfo::Palette& palette);
    static game::StructureSource Tower(const game::WorldInfo::Palette& palette);
    static game::StructureSource Lighthouse(const game::WorldInfo::Palette& palette);
};

} // namespace content_gen
