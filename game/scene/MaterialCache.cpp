#include "game/scene/MaterialCache.h"

#include "engine/render/Material.h"
#include "game/base/HexColor.h"

namespace game {

std::shared_ptr<engine::Material> MaterialCache::Get(const glm::vec4& color) {
    // Authored colours are 8-bit, so the hex text is an exact key (and a readable name).
    const std::string key = HexColor::Format(glm::vec3(color));
    auto it = m_Materials.find(key);
    if (it != m_Materials.end()) return it->second;
    auto material = engine::Material::Create(key, color);
    m_Materials.emplace(key, material);
    return material;
}

} // namespace game
