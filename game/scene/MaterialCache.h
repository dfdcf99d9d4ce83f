#pragma once

#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>

namespace engine {
class Material;
}

namespace game {

// One material per colour, shared by every part of that colour: fewer
// materials means fewer static batches and fewer draws.
class MaterialCache {
public:
    std::shared_ptr<engine::Material> Get(const glm::vec4& color);
    size_t Count() const { return m_Materials.size(); }

private:
    std::map<std::string, std::shared_ptr<engine::Material>, std::less<>> m_Materials;
};

} // namespace game
