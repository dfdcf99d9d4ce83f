/*
 * Checks the numbers set on a directional light and builds the matrix for its shadow map. A setter
 * given a bad number logs it and stores one in range instead. ShadowViewProjection puts an eye
 * behind the box along Direction(), then measures the box's eight corners from there to fit an
 * orthographic volume around them.
 */
#include "engine/render/Light.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

Light* Light::Main() {
    if (!Engine::HasCurrent()) return nullptr;
    // With several lights, the first in EnabledOf's order that is active wins.
    for (Component* light : Engine::Get().EnabledOf<Light>())
        if (light->IsActiveAndEnabled()) return static_cast<Light*>(light);
    return nullptr;
}

void Light::SetIntensity(float intensity) {
    // NaN compares false with 0, so the isfinite test is what stops it.
    if (!std::isfinite(intensity) || intensity < 0.0f) {
        Log::Warning("Light on '", GetGameObject().Name(), "': intensity ", intensity, " is out of range; using 0");
        intensity = 0.0f;
    }
    m_Intensity = intensity;
}

void Light::SetShadowStrength(float strength) {
    if (!std::isfinite(strength) || strength < 0.0f || strength > 1.0f) {
        // A finite value goes to the nearer bound, 1.5 to 1; NaN and infinities go to 0.
        const float fixed = std::isfinite(strength) ? std::clamp(strength, 0.0f, 1.0f) : 0.0f;
        Log::Warning("Light on '", GetGameObject().Name(), "': shadow strength ", strength,
                     " is outside 0..1; using ", fixed);
        strength = fixed;
    }
    m_ShadowStrength = strength;
}

void Light::SetShadowBias(float bias) {
    if (!std::isfinite(bias) || bias < 0.0f) {
        Log::Warning("Light on '", GetGameObject().Name(), "': shadow bias ", bias, " is out of range; using 0");
        bias = 0.0f;
    }
    m_ShadowBias = bias;
}

glm::vec3 Light::Direction() const { return glm::normalize(GetTransform().Forward()); }

glm::mat4 Light::ShadowViewProjection(const Aabb& bounds) const {
    const glm::vec3 center = bounds.Center();
    const float radius = std::max(glm::length(bounds.Extents()), 1e-3f);
    const glm::vec3 direction = Direction();
    // An up hint that is not along the light, or the basis degenerates.
    const glm::vec3 up = std::fabs(direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::vec3 eye = center - direction * radius * 2.0f;
    const glm::mat4 lightToWorld = glm::translate(glm::mat4(1.0f), eye) * glm::mat4_cast(LookRotation(direction, up));
    // The inverse puts the light's forward on +z; the scale flips it to the -z that orthoRH_NO
    // looks along.
    const glm::mat4 view = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(lightToWorld);

    glm::vec3 lo(std::numeric_limits<float>::max());
    glm::vec3 hi(std::numeric_limits<float>::lowest());
    // Bits 0, 1 and 2 of i pick max or min on x, y and z: i = 5 is max x, min y, max z.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? bounds.Max.x : bounds.Min.x, (i & 2) ? bounds.Max.y : bounds.Min.y,
                               (i & 4) ? bounds.Max.z : bounds.Min.z);
        const glm::vec3 v(view * glm::vec4(corner, 1.0f));
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    // Eye space looks down -z: the nearest corner has the largest z.
    return glm::orthoRH_NO(lo.x, hi.x, lo.y, hi.y, -hi.z, -lo.z) * view;
}

} // namespace engine
