/*
 * Holds a surface's colour, emission, flags and named shader values. Each named value sits in a
 * small list as a vec4, whether it was set as a float or a vector, and both setters go through
 * Set, which overwrites an existing name or appends a new one. They refuse non-finite numbers
 * before that, so the list holds finite values.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

Material::Material(std::string name, const glm::vec4& color, MaterialFlag flags)
    : m_Name(std::move(name)), m_Color(color), m_Flags(flags) {}

std::shared_ptr<Material> Material::Create(std::string name, const glm::vec4& color, MaterialFlag flags) {
    return std::make_shared<Material>(std::move(name), color, flags);
}

void Material::SetEmission(float emission) {
    // Checked before the clamp, which would pass NaN through and turn infinity into 1; both become
    // 0 here.
    if (!std::isfinite(emission)) {
        Log::Warning("material '", m_Name, "': emission ", emission, " is not a number; using 0");
        emission = 0.0f;
    }
    m_Emission = std::clamp(emission, 0.0f, 1.0f);
}

void Material::SetFlag(MaterialFlag flag, bool on) {
    const auto bits = static_cast<uint32_t>(flag);
    const auto current = static_cast<uint32_t>(m_Flags);
    // A flag may carry several bits: with 0b1011 set, turning off 0b1001 leaves 0b0010.
    m_Flags = static_cast<MaterialFlag>(on ? (current | bits) : (current & ~bits));
}

// The pointer is good until the next new name is added, since push_back may move the list.
Material::Property* Material::Find(std::string_view name) {
    for (Property& property : m_Properties)
        if (property.Name == name) return &property;
    return nullptr;
}

const Material::Property* Material::Find(std::string_view name) const {
    for (const Property& property : m_Properties)
        if (property.Name == name) return &property;
    return nullptr;
}

void Material::Set(std::string_view name, const glm::vec4& value) {
    if (Property* property = Find(name)) property->Value = value;
    else m_Properties.push_back(Property{std::string(name), value});
}

void Material::SetFloat(std::string_view name, float value) {
    if (!std::isfinite(value)) {
        Log::Warning("material '", m_Name, "': ", name, " = ", value, " is not a number; kept ", GetFloat(name));
        return;
    }
    // The value lives in x and the rest is zeroed, so setting a float on a name that held a vector
    // wipes its y, z and w.
    Set(name, glm::vec4(value, 0.0f, 0.0f, 0.0f));
}

float Material::GetFloat(std::string_view name, float fallback) const {
    const Property* property = Find(name);
    return property ? property->Value.x : fallback;
}

void Material::SetVector(std::string_view name, const glm::vec4& value) {
    // One bad component refuses the whole vector, so a stored value is not half replaced.
    if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z) || !std::isfinite(value.w)) {
        Log::Warning("material '", m_Name, "': ", name, " is not a number; kept as it was");
        return;
    }
    Set(name, value);
}

glm::vec4 Material::GetVector(std::string_view name, const glm::vec4& fallback) const {
    const Property* property = Find(name);
    return property ? property->Value : fallback;
}

bool Material::HasProperty(std::string_view name) const { return Find(name) != nullptr; }

} // namespace engine
