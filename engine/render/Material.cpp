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
    if (!std::isfinite(emission)) {
        Log::Warning("material '", m_Name, "': emission ", emission, " is not a number; using 0");
        emission = 0.0f;
    }
    m_Emission = std::clamp(emission, 0.0f, 1.0f);
}

void Material::SetFlag(MaterialFlag flag, bool on) {
    const auto bits = static_cast<uint32_t>(flag);
    const auto current = static_cast<uint32_t>(m_Flags);
    m_Flags = static_cast<MaterialFlag>(on ? (current | bits) : (current & ~bits));
}

} // namespace engine
