#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What a game tells the renderer about its characters (RigPose::Register):
// which animator state plays which of the procedural motions the renderer
// knows, the names of a rig's limbs, and the point whose children are
// carried. A state the table does not name stands still.
struct PoseTable {
    enum class Motion {
        Still,
        Walk,    // bob, leg and arm swing, a slight lean
        Breathe, // a slow rise and fall, the arms swaying a little
        TipOver, // falls over backwards, once; carries nothing
    };
    struct State {
        std::string Name;
        Motion Plays = Motion::Still;
    };

    std::vector<State> States;
    // Each placed at its hip or shoulder, hanging down; empty: no such limb.
    std::string LegLeft;
    std::string LegRight;
    std::string ArmLeft;
    std::string ArmRight;
    // Active children under it are carried: the arms hold out in front.
    std::string Hands;

    Motion MotionOf(std::string_view state) const {
        for (const State& s : States)
            if (s.Name == state) return s.Plays;
        return Motion::Still;
    }
};

} // namespace engine
