#pragma once

#include "RecipeKit.h"

#include "game/scene/StructureSource.h"
#include "game/base/WorldInfo.h"

#include <vector>

namespace content_gen {

// The recipes of the snowy north's structures: red-painted timber, slate
// roofs under snow, ice blocks and grey granite, from the world's palette.
// In playing order, each a little bigger than the one before.
class NorthRecipes : private RecipeKit {
public:
    NorthRecipes() = delete;

    static std::vector<game::StructureSource> All(const game::WorldInfo::Palette& palette);

    static game::StructureSource SledShed(const game::WorldInfo::Palette& palette);
    static game::StructureSource Igloo(const game::WorldInfo::Palette& palette);
    static game::StructureSource FishingPier(const game::WorldInfo::Palette& palette);
    static game::StructureSource SaunaHut(const game::WorldInfo::Palette& palette);
    static game::StructureSource PineLodge(const game::WorldInfo::Palette& palette);
    static game::StructureSource LogCabin(const game::WorldInfo::Palette& palette);
    static game::StructureSource IceWatchtower(const game::WorldInfo::Palette& palette);
    static game::StructureSource SnowLighthouse(const game::WorldInfo::Palette& palette);

private:
    // The palette's colours and the north's own shades of them.
    struct North {
        Colors C;
        vec3 Snow, Ice, DeepIce, Granite, Log, Slate, Pine;
    };
    static North ColorsFor(const game::WorldInfo::Palette& palette);
    // A small pine under snow. Decoration.
    static void Pine(Blueprint& bp, const North& n, const std::string& name, const vec3& at, float height);
    // Snow lying on both slopes of a gable roof with its ridge along x (as
    // RecipeKit::GableRoof lays it), `sections` slabs a side.
    static void SnowOnRoof(Blueprint& bp, const North& n, const std::string& name, const vec3& centre, float length,
                           float depth, float rise, int sections);
    // A sled: a slatted bed on two curled runners. One piece.
    static Blueprint::Part& Sled(Blueprint& bp, const North& n, const std::string& name, const vec3& at, float yaw);
    // A stack of split logs, one piece a log.
    static void Woodpile(Blueprint& bp, const North& n, const std::string& name, const vec3& at, int columns, int rows);
};

} // namespace content_gen
