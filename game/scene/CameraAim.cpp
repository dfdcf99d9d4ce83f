#include "game/scene/CameraAim.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/scene/StructureSource.h"

#include <cmath>

namespace game {

void CameraAim::SetTarget(const glm::vec3& target) {
    m_Target = target;
    Aim();
}

void CameraAim::Aim() {
    engine::Transform& rig = GetTransform();
    const glm::vec3 towards = m_Target - rig.Position();
    const float level = std::sqrt(towards.x * towards.x + towards.z * towards.z);
    if (level < 1e-4f) return; // straight above or below: no heading to keep
    const float pitch = glm::degrees(std::atan2(-towards.y, level));
    const float heading = glm::degrees(std::atan2(towards.x, towards.z));
    rig.SetRotation(StructureSource::RotationOf({pitch, heading, 0.0f}));
}

void CameraAim::Awake() {
    m_FrameEnded = GetGameObject().GetEngine().FrameEnded.Subscribe([this] {
        if (IsActiveAndEnabled()) Aim();
    });
}

void CameraAim::OnDestroy() { m_FrameEnded.Unsubscribe(); }

} // namespace game
