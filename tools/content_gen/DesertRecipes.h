#pragma once

#include "RecipeKit.h"

#include "game/scene/StructureSource.h"
#include "game/base/WorldInfo.h"

#include <vector>

namespace content_gen {

// The recipes of the desert world's structures: sun-baked adobe, sandstone,
// teal paint and striped canvas, from the world's palette. In playing order,
// each a little bigger than the one before.
class DesertRecipes : private RecipeKit {
public:
    DesertRecipes() = delete;

    static std::vector<game::StructureSource> All(const game::WorldInfo::Palette& palette);

    static game::StructureSource GardenGate(const game::WorldInfo::Palette& palette);
    static game::StructureSource MarketStall(const game::WorldInfo::Palette& palette);
    static game::StructureSource CaravanTent(const game::WorldInfo::Palette& palette);
    static game::StructureSource WaterTower(const game::WorldInfo::Palette& palette);
    static game::StructureSource DomeHouse(const game::WorldInfo::Palette& palette);
    static game::StructureSource AdobeHouse(const game::WorldInfo::Palette& palette);
    static game::StructureSource SandstoneArch(const game::WorldInfo::Palette& palette);
    static game::StructureSource Windcatcher(const game::WorldInfo::Palette& palette);

private:
    // The palette's colours and the desert's own shades of them.
    struct Desert {
        Colors C;
        vec3 Sandstone, DarkSand, Teal, Canvas, Palm, Clay;
    };
    static Desert ColorsFor(const game::WorldInfo::Palette& palette);
    // A cactus in a clay pot, one piece; `ignored` makes it decoration.
    static void PottedCactus(Blueprint& bp, const Desert& d, const std::string& name, const vec3& at, float height,
                             bool ignored);
    // A palm: a leaning trunk of rings and a crown of fronds. Decoration.
    static void Palm(Blueprint& bp, const Desert& d, const std::string& name, const vec3& at, float height);
};

} // namespace content_gen
