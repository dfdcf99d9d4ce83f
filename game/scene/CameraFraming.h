#pragma once

#include "engine/core/Component.h"
#include "engine/event/Subscription.h"
#include "engine/platform/Platform.h"
#include "engine/render/Aabb.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <optional>
#include <span>
#include <vector>

namespace game {

// Fits the camera's lens to the screen's shape so that what must be seen
// from the rig's near and far positions (the truck, the gate, the crew's
// ways, the VIP and every structure seen from there) fills the play area:
// a field of view and a lens shift, never a move of the rig, whose
// positions and moves the game owns. Between the two positions the fit
// blends by how far the rig has gone. Runs at the end of every frame,
// after the rig has been aimed.
class CameraFraming final : public engine::Component {
public:
    // Part of the play area kept clear along each of its edges.
    static constexpr float Margin = 0.03f;

    struct Shot {
        glm::vec3 RigPosition{0.0f};
        std::vector<engine::Aabb> Boxes; // what must be in sight from there
    };
    void SetShots(Shot nearShot, Shot farShot);

    struct Lens {
        float FieldOfView = 30.0f; // vertical, degrees, over the whole screen
        glm::vec2 Shift{0.0f};     // as engine::Camera::LensShift
        friend bool operator==(const Lens&, const Lens&) = default;
    };
    // The lens that shows `boxes`, seen from `position` turned by `rotation`,
    // as large as they fit inside `play` (pixels of a `screen`-sized
    // picture) with the margin kept: centred across, and standing on the
    // bottom margin when the play area is taller than they need. None when
    // a box reaches behind the eye.
    static std::optional<Lens> Fit(const glm::vec3& position, const glm::quat& rotation,
                                   std::span<const engine::Aabb> boxes, glm::vec2 screen,
                                   const engine::Platform::Area& play);

    // Fits the camera on this object now, for the rig where it stands. The
    // same rig pose, play area, screen and lens as at the last fit are
    // known to fit already: the fit is not taken again (the rig stands
    // still most frames, and a fit projects every structure's box).
    void Frame();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // What the last fit was taken for, and the lens it set.
    struct Fitted {
        glm::vec3 RigPosition;
        glm::quat RigRotation;
        engine::Platform::Area Play;
        glm::vec2 Screen;
        Lens Set;
        friend bool operator==(const Fitted&, const Fitted&) = default;
    };

    Shot m_Near;
    Shot m_Far;
    std::optional<Fitted> m_Fitted;
    engine::Subscription m_FrameEnded;
};

} // namespace game
