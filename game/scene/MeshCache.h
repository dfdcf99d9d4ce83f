#pragma once

#include "game/scene/StructureSource.h"

#include <compare>
#include <cstdint>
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
    // What tells meshes apart, as KeyOf does, without spelling it out: the
    // sizes' bits (the same float, the same text) and the segments of a
    // round shape.
    struct Key {
        int Kind = 0;
        uint32_t X = 0, Y = 0, Z = 0;
        int Segments = 0;
        friend auto operator<=>(const Key&, const Key&) = default;
    };
    static Key KeyFor(const StructureSource::MeshSource& mesh);

    std::map<Key, std::shared_ptr<engine::Mesh>> m_Meshes;
};

} // namespace game
