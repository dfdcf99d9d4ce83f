#pragma once

#include "engine/core/Template.h"
#include "engine/render/Aabb.h"
#include "game/base/ContentResult.h"
#include "game/base/WorldInfo.h"

#include <glm/glm.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class StructureBuilder;

// The game's authored content: the world catalogue (content/worlds.json)
// and every structure a world lists, each checked against its baked file.
// Loading is all or nothing: any broken, unbaked or stale file gives an
// error result naming it, and nothing of the content is used.
class StructureLibrary {
public:
    struct StructureInfo {
        std::string Id;
        std::string Name;
        glm::vec3 Position{0.0f}; // where the root stands
        bool IsBig = false;
        size_t PartCount = 0;
        size_t PieceCount = 0;
        engine::Aabb Bounds; // round every part where the structure stands
        engine::Template Prefab;
    };

    // `contentFolder` holds worlds.json and structures/.
    static ContentResult<StructureLibrary> Load(const std::filesystem::path& contentFolder);

    const std::vector<WorldInfo>& Worlds() const { return m_Worlds; }
    const WorldInfo* FindWorld(std::string_view name) const;

    std::vector<std::string> StructureIds() const;
    const StructureInfo* FindStructure(std::string_view id) const;
    // The structure's template: a root at the authored position with its
    // DestroyedObject, parts, pieces and line. Null for an unknown id.
    const engine::Template* FindTemplate(std::string_view id) const;
    // A world's levels as templates, in playing order.
    std::vector<engine::Template> LevelTemplates(const WorldInfo& world) const;

    // Shared across all structures: one mesh per primitive and size, one
    // material per colour.
    size_t MeshCount() const;
    size_t MaterialCount() const;

private:
    StructureLibrary();

    std::vector<WorldInfo> m_Worlds;
    std::map<std::string, StructureInfo, std::less<>> m_Structures;
    std::shared_ptr<StructureBuilder> m_Builder;
};

} // namespace game
