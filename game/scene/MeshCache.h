#pragma once

#include "game/scene/StructureSource.h"

#include <map>
#include <memory>
#include <string>

namespace engine {
class Mesh;
}

namespace game {

// One mesh per distinct primitive and size, shared by every part that uses
// it, so a scene of many structures holds a few dozen meshes, not thousands.
class MeshCache {
public:
    std::shared_ptr<engine::Mesh> Get(const StructureSource::MeshSource& mesh);
    size_t Count() const { return m_Meshes.size(); }

    // The cache key, also the mesh's name: "box 1x0.2x0.2", "cylinder 0.3x1x0.3 /12".
    static std::string KeyOf(const StructureSource::MeshSource& mesh);

private:
    std::map<std::string, std::shared_ptr<engine::Mesh>, std::less<>> m_Meshes;
};

} // namespace game
