#pragma once

#include "engine/core/Component.h"
#include "engine/render/Ray.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string_view>

namespace engine {

// A perspective view of the scene from the object's position along its +z.
// The world is left-handed (x right, y up, z forward); ViewMatrix() flips z
// into the right-handed eye space OpenGL expects, so ProjectionMatrix() is
// the usual GL one and a point ahead of the camera has clip w equal to its
// distance along the camera's forward. The screen size (pixels) is set by
// whoever owns the window; the camera itself knows no platform.
class Camera final : public Component {
public:
    static constexpr bool TracksEnabled = true; // Engine::EnabledOf, for the frame's lookups
    static constexpr std::string_view MainCameraTag = "MainCamera";

    // The first active, enabled camera tagged MainCamera, else the first
    // active, enabled camera; null when there is none (or no engine).
    static Camera* Main();

    float FieldOfView() const { return m_FieldOfView; } // vertical, degrees
    void SetFieldOfView(float degrees);
    float NearClip() const { return m_Near; }
    float FarClip() const { return m_Far; }
    void SetClipPlanes(float nearClip, float farClip);

    // Where the view's axis meets the screen, off its middle, in halves of
    // the screen (so (1, 0) is the right edge): the picture moves by that
    // much without turning the camera, as a lens shifted in front of the
    // film would move it. The field of view stays the screen's height.
    glm::vec2 LensShift() const { return m_LensShift; }
    void SetLensShift(const glm::vec2& shift);

    glm::vec2 ScreenSize() const { return m_ScreenSize; }
    void SetScreenSize(const glm::vec2& pixels);
    float Aspect() const { return m_ScreenSize.x / m_ScreenSize.y; }

    const glm::vec4& ClearColor() const { return m_ClearColor; }
    void SetClearColor(const glm::vec4& color) { m_ClearColor = color; }

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;
    // Kept from the last call while the camera stands as it did then (the
    // interface asks for it for every label it pins to the scene).
    glm::mat4 ViewProjection() const;

    // Pixels from the bottom-left corner; z is the distance along the
    // camera's forward (negative behind it, where x and y mean nothing).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // The inverse: the world point at pixel (x, y), `z` along the forward.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    // From the near plane through the pixel, into the scene.
    Ray ScreenPointToRay(const glm::vec2& screen) const;

private:
    // Direction, in the camera's own (left-handed) space, through a pixel, with z = 1.
    glm::vec3 LocalDirectionThrough(const glm::vec2& screen) const;

    float m_FieldOfView = 30.0f;
    float m_Near = 0.3f;
    float m_Far = 200.0f;
    glm::vec2 m_ScreenSize{1080.0f, 1920.0f};
    glm::vec2 m_LensShift{0.0f};
    glm::vec4 m_ClearColor{0.62f, 0.85f, 0.96f, 1.0f};

    // What ViewProjection() was last made from, and what it made.
    struct Pose {
        glm::vec3 Position{0.0f};
        glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float FieldOfView = 0.0f, Near = 0.0f, Far = 0.0f;
        glm::vec2 ScreenSize{0.0f}, LensShift{0.0f};
    };
    mutable Pose m_SeenFrom;
    mutable glm::mat4 m_ViewProjection{1.0f};
    mutable bool m_HasViewProjection = false;
};

} // namespace engine
