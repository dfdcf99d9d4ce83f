#pragma once

#include "game/scene/StructureSource.h"
#include "game/scene/WorldInfo.h"

#include <vector>

namespace content_gen {

// The recipes of the first world's structures: each lays out one
// structure's parts in a few loops, coloured from the world's palette.
class StructureRecipes {
public:
    StructureRecipes() = delete;

    // Where every world scene puts things for now: the structure's root and
    // the gate the crew comes through (it must match the gate of content/stage.json).
    static constexpr glm::vec3 StructureSpot{2.0f, 0.0f, 2.0f};
    static constexpr glm::vec3 GateSpot{-1.4f, 0.0f, 2.4f};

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
