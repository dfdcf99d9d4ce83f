#pragma once

#include "game/base/ContentResult.h"
#include "game/scene/StructureSource.h"

#include <glm/glm.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace game {

// Where the fixed things of every level stand (content/stage.json): the
// truck, the gate, the spawn point of added workers, where the bonus squad
// comes in and leaves, the VIP, the camera rig and the sun; and each world's
// scenery (content/scenery/<World>.json).
class StageLayout {
public:
    struct Placement {
        glm::vec3 Position{0.0f};
        glm::vec3 Rotation{0.0f}; // Euler degrees, as parts are authored
        std::vector<StructureSource::PartSource> Model;
    };
    struct CameraRig {
        glm::vec3 Position{0.0f};
        glm::vec3 Rotation{0.0f};
        float FieldOfView = 30;
        // When authored, the rig keeps facing this point wherever the game
        // moves it (the near and the far position frame the same stage).
        std::optional<glm::vec3> Aim;
    };
    struct Sun {
        glm::vec3 Rotation{50, -40, 0};
        glm::vec4 Color{1.0f};
        float Intensity = 1;
    };

    Placement Truck;
    Placement Gate;
    Placement SpawnPoint;
    Placement SquadSpawnPoint;
    Placement SquadExitPoint;
    // The VIP's off-stage point (it walks in along world x from here and out
    // to here again, so x is where its walk-out ends), how it faces there,
    // and its body, built from parts; the part "Bag" is its money bag.
    Placement VIP;
    CameraRig Camera;
    Sun Light;
    // World name -> its scenery parts.
    std::map<std::string, std::vector<StructureSource::PartSource>> Scenery;

    // Reads stage.json and the scenery of every world in `worlds`; a missing
    // scenery file is an error too (a world without ground looks broken).
    static ContentResult<StageLayout> Load(const std::filesystem::path& contentFolder,
                                           const std::vector<std::string>& worlds);
};

} // namespace game
