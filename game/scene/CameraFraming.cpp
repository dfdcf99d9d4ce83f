#include "game/scene/CameraFraming.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/ui/PlayArea.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Pixels per unit of tangent, and where the view's axis meets the screen.
struct Pinhole {
    float Focal = 1.0f;
    glm::vec2 Centre{0.0f};
};

std::optional<Pinhole> FitPinhole(const glm::vec3& position, const glm::quat& rotation,
                                  std::span<const engine::Aabb> boxes, const engine::Platform::Area& play) {
    const glm::quat toCamera = glm::inverse(rotation);
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const engine::Aabb& box : boxes) {
        if (box.IsEmpty()) continue;
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 world((corner & 1) ? box.Max.x : box.Min.x, (corner & 2) ? box.Max.y : box.Min.y,
                                  (corner & 4) ? box.Max.z : box.Min.z);
            const glm::vec3 local = toCamera * (world - position);
            if (local.z < 0.05f) return std::nullopt;
            const glm::vec2 tangent(local.x / local.z, local.y / local.z);
            lo = glm::min(lo, tangent);
            hi = glm::max(hi, tangent);
        }
    }
    if (lo.x > hi.x) return std::nullopt;
    const glm::vec2 span = glm::max(hi - lo, glm::vec2(1e-4f));
    const glm::vec2 room = play.Size * (1.0f - 2.0f * CameraFraming::Margin);
    Pinhole pinhole;
    pinhole.Focal = std::min(room.x / span.x, room.y / span.y);
    pinhole.Centre = play.Min + play.Size * 0.5f - pinhole.Focal * (lo + hi) * 0.5f;
    // Height to spare (a tall phone, where the width sets the size): the
    // stage stands at the play area's foot, by the buttons, and the spare
    // height shows the distance above it rather than a strip of lawn below.
    pinhole.Centre.y -= (room.y - pinhole.Focal * span.y) * 0.5f;
    return pinhole;
}

CameraFraming::Lens LensOf(const Pinhole& pinhole, glm::vec2 screen) {
    CameraFraming::Lens lens;
    // Kept to what a camera can be: a play area of a few pixels gives a
    // wide view rather than a broken one.
    lens.FieldOfView = std::clamp(glm::degrees(2.0f * std::atan(screen.y * 0.5f / pinhole.Focal)), 5.0f, 120.0f);
    lens.Shift = pinhole.Centre / screen * 2.0f - 1.0f;
    return lens;
}

} // namespace

void CameraFraming::SetShots(Shot nearShot, Shot farShot) {
    m_Near = std::move(nearShot);
    m_Far = std::move(farShot);
    m_Fitted.reset();
    Frame();
}

std::optional<CameraFraming::Lens> CameraFraming::Fit(const glm::vec3& position, const glm::quat& rotation,
                                                      std::span<const engine::Aabb> boxes, glm::vec2 screen,
                                                      const engine::Platform::Area& play) {
    const std::optional<Pinhole> pinhole = FitPinhole(position, rotation, boxes, play);
    if (!pinhole) return std::nullopt;
    return LensOf(*pinhole, screen);
}

void CameraFraming::Frame() {
    engine::Camera* camera = GetGameObject().GetComponent<engine::Camera>();
    if (!camera || m_Near.Boxes.empty()) return;
    const engine::Transform& rig = GetTransform();
    const engine::Platform::Area play = PlayArea::Current();
    const Fitted now{rig.Position(), rig.Rotation(), play, camera->ScreenSize(),
                     {camera->FieldOfView(), camera->LensShift()}};
    if (m_Fitted && *m_Fitted == now) return;
    const std::optional<Pinhole> nearFit = FitPinhole(rig.Position(), rig.Rotation(), m_Near.Boxes, play);
    const std::optional<Pinhole> farFit =
        m_Far.Boxes.empty() ? nearFit : FitPinhole(rig.Position(), rig.Rotation(), m_Far.Boxes, play);
    if (!nearFit || !farFit) return; // the rig is somewhere no fit makes sense: keep the last lens
    // How far the rig has gone from the near position towards the far one.
    const glm::vec3 way = m_Far.RigPosition - m_Near.RigPosition;
    const float length = glm::dot(way, way);
    const float t =
        length > 1e-6f ? std::clamp(glm::dot(rig.Position() - m_Near.RigPosition, way) / length, 0.0f, 1.0f) : 0.0f;
    Pinhole blended;
    blended.Focal = glm::mix(nearFit->Focal, farFit->Focal, t);
    blended.Centre = glm::mix(nearFit->Centre, farFit->Centre, t);
    const Lens lens = LensOf(blended, camera->ScreenSize());
    camera->SetFieldOfView(lens.FieldOfView);
    camera->SetLensShift(lens.Shift);
    // Kept as the camera holds it, so a lens set from elsewhere is fitted again.
    m_Fitted = Fitted{now.RigPosition, now.RigRotation, play, now.Screen,
                      {camera->FieldOfView(), camera->LensShift()}};
}

void CameraFraming::Awake() {
    m_FrameEnded = GetGameObject().GetEngine().FrameEnded.Subscribe([this] {
        if (IsActiveAndEnabled()) Frame();
    });
}

void CameraFraming::OnDestroy() { m_FrameEnded.Unsubscribe(); }

} // namespace game
