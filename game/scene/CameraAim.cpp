#include "game/scene/CameraAim.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/scene/StructureSource.h"

#include <cmath>
#include <cstring>

namespace game {

void CameraAim::SetTarget(const glm::vec3& target) {
    m_Target = target;
    Aim();
}

void CameraAim::Aim() {
    engine::Transform& rig = GetTransform();
    const Aimed now{rig.Position(), m_Target, rig.Rotation()};
    // Bit for bit: the same bits in would turn it to the same bits again.
    if (m_Aimed && std::memcmp(&now, &*m_Aimed, sizeof(Aimed)) == 0) return;
    static_assert(sizeof(Aimed) == 10 * sizeof(float), "compared as bytes: no padding");
    const glm::vec3 towards = m_Target - now.From;
    const float level = std::sqrt(towards.x * towards.x + towards.z * towards.z);
    if (level < 1e-4f) return; // straight above or below: no heading to keep
    const float pitch = glm::degrees(std::atan2(-towards.y, level));
    const float heading = glm::degrees(std::atan2(towards.x, towards.z));
    rig.SetRotation(StructureSource::RotationOf({pitch, heading, 0.0f}));
    m_Aimed = Aimed{now.From, m_Target, rig.Rotation()};
}

void CameraAim::Awake() {
    m_FrameEnded = GetGameObject().GetEngine().FrameEnded.Subscribe([this] {
        if (IsActiveAndEnabled()) Aim();
    });
}

void CameraAim::OnDestroy() { m_FrameEnded.Unsubscribe(); }

} // namespace game
