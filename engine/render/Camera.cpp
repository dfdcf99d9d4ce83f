/*
 * Maps between world space and screen pixels for a perspective camera. The setters refuse or
 * correct values that would break the matrices, so the mapping code divides by sizes and depths
 * without checking them again. World to screen goes through the cached ViewProjection; screen to
 * world and rays go through LocalDirectionThrough, which undoes the projection by hand. A change
 * to the projection, such as the lens shift, must therefore be made in both paths.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstring>

namespace engine {

Camera* Camera::Main() {
    if (!Engine::HasCurrent()) return nullptr;
    Camera* first = nullptr;
    for (Component* listed : Engine::Get().EnabledOf<Camera>()) {
        auto* camera = static_cast<Camera*>(listed);
        // The engine's list is filtered again here, so an inactive camera is passed over even if
        // listed.
        if (!camera->IsActiveAndEnabled()) continue;
        if (camera->GetGameObject().CompareTag(MainCameraTag)) return camera;
        if (!first) first = camera;
    }
    return first;
}

void Camera::SetFieldOfView(float degrees) {
    if (!std::isfinite(degrees) || degrees < 1.0f || degrees > 179.0f) {
        // An out-of-range angle goes to the nearest limit, so 200 becomes 179; NaN and infinities
        // have no nearest limit and fall back to 30.
        const float fixed = std::isfinite(degrees) ? glm::clamp(degrees, 1.0f, 179.0f) : 30.0f;
        Log::Warning("Camera on '", GetGameObject().Name(), "': field of view ", degrees, " is outside 1..179; using ",
                     fixed);
        degrees = fixed;
    }
    m_FieldOfView = degrees;
}

void Camera::SetClipPlanes(float nearClip, float farClip) {
    // The planes are accepted or refused as a pair, so near stays above zero and below far. To
    // move both, pass both in one call.
    if (!(std::isfinite(nearClip) && std::isfinite(farClip) && nearClip > 0.0f && farClip > nearClip)) {
        Log::Warning("Camera on '", GetGameObject().Name(), "': clip planes ", nearClip, "..", farClip,
                     " need 0 < near < far; kept ", m_Near, "..", m_Far);
        return;
    }
    m_Near = nearClip;
    m_Far = farClip;
}

void Camera::SetScreenSize(const glm::vec2& pixels) {
    // Aspect and the pixel mapping divide by these, so neither may reach zero.
    if (!(std::isfinite(pixels.x) && std::isfinite(pixels.y) && pixels.x >= 1.0f && pixels.y >= 1.0f)) {
        // A minimised window reports 0 x 0; keep the last real size.
        Log::Warning("Camera on '", GetGameObject().Name(), "': screen size ", pixels.x, "x", pixels.y,
                     " ignored; kept ", m_ScreenSize.x, "x", m_ScreenSize.y);
        return;
    }
    m_ScreenSize = pixels;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // Built from position and rotation alone, so the object's scale does not affect the view.
    const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    // Our +z forward becomes GL's -z forward; x and y keep their directions.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

void Camera::SetLensShift(const glm::vec2& shift) {
    if (!(std::isfinite(shift.x) && std::isfinite(shift.y))) {
        Log::Warning("Camera on '", GetGameObject().Name(), "': lens shift is not finite; kept ", m_LensShift.x, ", ",
                     m_LensShift.y);
        return;
    }
    m_LensShift = shift;
}

glm::mat4 Camera::ProjectionMatrix() const {
    glm::mat4 projection = glm::perspectiveRH_NO(glm::radians(m_FieldOfView), Aspect(), m_Near, m_Far);
    // x_ndc = x_clip / w + shift: the shift rides on the w column's factor.
    projection[2][0] -= m_LensShift.x;
    // Column 2 multiplies eye z, and clip w is -z, so subtracting here adds shift times w. At z =
    // -10 a shift of 0.5 adds 5 to clip y, which is 0.5 after the division by 10.
    projection[2][1] -= m_LensShift.y;
    return projection;
}

glm::mat4 Camera::ViewProjection() const {
    const Transform& t = GetTransform();
    const Pose now{t.Position(), t.Rotation(), m_FieldOfView, m_Near, m_Far, m_ScreenSize, m_LensShift};
    // Padding bytes could differ between equal poses and defeat the memcmp. Any new input to
    // either matrix must be added to Pose, or a stale matrix would be returned.
    static_assert(sizeof(Pose) == 14 * sizeof(float), "compared as bytes: no padding");
    // Compared bit for bit: the same bits in give the same matrix out
    // (a NaN or the sign of a zero included).
    if (m_HasViewProjection && std::memcmp(&now, &m_SeenFrom, sizeof(Pose)) == 0) return m_ViewProjection;
    m_SeenFrom = now;
    m_ViewProjection = ProjectionMatrix() * ViewMatrix();
    m_HasViewProjection = true;
    return m_ViewProjection;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec4 clip = ViewProjection() * glm::vec4(world, 1.0f);
    const float depth = clip.w;
    float w = depth;
    // Keeps the sign while avoiding a division by zero; the returned depth is the unaltered w.
    if (std::fabs(w) < 1e-12f) w = w < 0.0f ? -1e-12f : 1e-12f; // at the eye: no screen point exists
    const glm::vec2 ndc(clip.x / w, clip.y / w);
    // Moves -1..1 to pixels: ndc x 0.5 on a 1080-wide screen gives 0.75 * 1080 = 810.
    return {(ndc.x * 0.5f + 0.5f) * m_ScreenSize.x, (ndc.y * 0.5f + 0.5f) * m_ScreenSize.y, depth};
}

glm::vec3 Camera::LocalDirectionThrough(const glm::vec2& screen) const {
    // Reverses that mapping, 810 / 1080 * 2 - 1 = 0.5, then takes off the shift the projection
    // added.
    const glm::vec2 ndc = glm::vec2(screen.x / m_ScreenSize.x * 2.0f - 1.0f, screen.y / m_ScreenSize.y * 2.0f - 1.0f) -
                          m_LensShift;
    const float tanHalf = std::tan(glm::radians(m_FieldOfView) * 0.5f);
    return {ndc.x * tanHalf * Aspect(), ndc.y * tanHalf, 1.0f};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const Transform& t = GetTransform();
    // The local direction has z = 1, so multiplying by screen.z gives a point at that distance
    // along the forward, not along the slanted line.
    return t.Position() + t.Rotation() * (LocalDirectionThrough(glm::vec2(screen)) * screen.z);
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    const Transform& t = GetTransform();
    const glm::vec3 local = LocalDirectionThrough(screen);
    const glm::vec3 direction = t.Rotation() * local;
    // Needs the direction with its forward part still 1: scaled by the near distance it ends on
    // the near plane. Normalising it first would start the ray short of the plane away from the
    // view's axis.
    return Ray(t.Position() + direction * m_Near, direction);
}

} // namespace engine
