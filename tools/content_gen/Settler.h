#pragma once

#include "game/scene/StructureSource.h"

#include <string>
#include <vector>

namespace content_gen {

// Makes a structure buildable without anything hanging in the air. The
// crew takes pieces far to near (bottom up at equal distance), so a part
// held only by something nearer the gate, such as a crank on its axle or a
// roof's overhang, would be set in place before what holds it. Each such
// piece takes in a piece it touches that is taken later (the one closest
// under it) and keeps its own turn, until every piece rests on the ground,
// on a part that is there from the start or on a piece placed before it.
class Settler {
public:
    Settler() = delete;

    // False, with `error` naming the piece, when a floating piece touches
    // nothing that could carry it. `merged` says what joined what.
    static bool Settle(game::StructureSource& source, std::vector<std::string>& merged, std::string& error);

    // `part` and its sub-parts as sub-parts of `holder`, side by side,
    // keeping where each stands; both in the structure's space, unscaled.
    static std::vector<game::StructureSource::PartSource> ChildrenOf(const game::StructureSource::PartSource& holder,
                                                                     const game::StructureSource::PartSource& part);
};

} // namespace content_gen
