/*
 * Fills the renderer's pose table: animator state names are paired with kinds of motion, and the
 * limbs and hands are named.
 */
#include "game/crew/CharacterPoses.h"

namespace game {

engine::PoseTable CharacterPoses::Table() {
    using Motion = engine::PoseTable::Motion;
    engine::PoseTable table;
    table.States = {{"Walk", Motion::Walk}, {"Idle", Motion::Breathe}, {"Fall", Motion::TipOver}};
    table.LegLeft = "LegLeft";
    table.LegRight = "LegRight";
    table.ArmLeft = "ArmLeft";
    table.ArmRight = "ArmRight";
    table.Hands = std::string(Hands);
    return table;
}

} // namespace game
