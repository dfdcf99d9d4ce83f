#pragma once

#include "engine/render/gl/PoseTable.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string_view>

namespace engine {

class Animator;

// The procedural pose of a character, worked out from its Animator's state
// when the frame is drawn. It bends only the drawn copy: transforms keep the
// positions game code set, so game rules never see the animation.
//
// A rig is an object with an Animator whose children may be the limbs and
// the hands point the game's PoseTable names; what it carries are children
// of the hands. The table also says which motion each animator state plays.
// Until a game registers one, characters are drawn as they stand.
class RigPose {
public:
    enum class Limb { None, LegLeft, LegRight, ArmLeft, ArmRight };
    using Motion = PoseTable::Motion;

    // The table every rig is posed by, for the whole process.
    static void Register(PoseTable table);
    static const PoseTable& Table();

    struct Pose {
        glm::vec3 RootOffset{0.0f};               // in the rig's own space
        glm::quat RootRotation{1.0f, 0.0f, 0.0f, 0.0f};
        float LegSwing = 0.0f;  // radians about the hip's x axis; left leg forward when positive
        float ArmSwing = 0.0f;  // radians; the arms swing against the legs
        float ArmRaise = 0.0f;  // radians forward for both arms (carrying)
    };

    static Limb LimbOf(const PoseTable& table, std::string_view name);

    // The pose of a rig whose animator is in its current state; `carrying`
    // holds the arms out in front, whatever the legs do.
    static Pose Evaluate(const PoseTable& table, const Animator& animator, bool carrying);
    static Pose Evaluate(Motion motion, float normalizedTime, bool carrying);

    // The turn added to a limb's own rotation, about its joint.
    static glm::quat LimbRotation(const Pose& pose, Limb limb);
    // The matrix added to the rig root's own placement.
    static glm::mat4 RootMatrix(const Pose& pose);
};

} // namespace engine
