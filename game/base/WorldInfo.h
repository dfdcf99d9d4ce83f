#pragma once

#include "engine/core/JsonDocument.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace game {

// One entry of the world catalogue, content/worlds.json:
//   {"Worlds": [{"Name", "Icon", "LevelsCount", "Levels": [structure ids],
//                "Palette": {"Ground", "Road", "Main", "Accent", "Trim",
//                            "Foliage", "Sky"}}]}
// The list order is the unlock order.
class WorldInfo {
public:
    using Json = nlohmann::ordered_json;

    // The world's colours: the scenery's and the ones its structures are made of.
    struct Palette {
        glm::vec4 Ground{1.0f};
        glm::vec4 Road{1.0f};
        glm::vec4 Main{1.0f};    // the structures' main material
        glm::vec4 Accent{1.0f};  // stone, metal, details
        glm::vec4 Trim{1.0f};    // roofs and trim
        glm::vec4 Foliage{1.0f};
        glm::vec4 Sky{1.0f};
    };

    std::string Name; // also the name of the world's scene
    std::string Icon; // sprite name
    int LevelsCount = 0; // won levels that complete the world; may differ from Levels' length
    std::vector<std::string> Levels; // structure ids, in playing order
    Palette Colors;

    // The whole catalogue; ContentError naming `label` and the field when
    // anything is missing, malformed, or a world name repeats.
    static std::vector<WorldInfo> ListFromJson(const engine::JsonDocument& json, const std::string& label);

    // Structure ids are file names: lower-case letters, digits, '_' and '-'.
    static bool IsValidId(const std::string& id);
};

} // namespace game
