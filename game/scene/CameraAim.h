#pragma once

#include "engine/core/Component.h"
#include "engine/event/Subscription.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <optional>

namespace game {

// Keeps the camera rig facing one point of the stage, however the game
// moves it: the near and the far camera positions then frame the same
// stage, each from its own height. Aims at the end of every frame, after
// the tweens have moved the rig, so the picture never lags a frame.
class CameraAim final : public engine::Component {
public:
    void SetTarget(const glm::vec3& target);
    const glm::vec3& Target() const { return m_Target; }
    // Turns the rig to the target now.
    void Aim();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    glm::vec3 m_Target{0.0f};
    engine::Subscription m_FrameEnded;
    // What the last aim started from and left: a rig standing where it stood,
    // aimed at the same point and turned by nobody since, faces it already.
    struct Aimed {
        glm::vec3 From{0.0f};
        glm::vec3 At{0.0f};
        glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    std::optional<Aimed> m_Aimed;
};

} // namespace game
