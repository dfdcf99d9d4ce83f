#pragma once

#include "engine/core/JsonDocument.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace game {

class StructureSource;

// What the level baker computed for one structure, stored next to its
// source as <id>.baked.json: the taking order (the structure's piece list,
// the last taken first) and each piece's data, plus the hash of the source
// it was computed from. The game reads only this, never sorts itself.
class BakedStructure {
public:
    using Json = nlohmann::ordered_json;

    struct BakedPiece {
        int Part = 0;     // index into the source's parts
        std::string Name; // that part's name, so a reader can follow the order
        float ScaleInHands = 1.0f;
        glm::vec3 LocalPosition{0.0f};
        glm::vec3 TargetPosition{0.0f};
        glm::quat LocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 LocalScale{1.0f};
    };

    std::string Source; // file name of the source, for readers
    std::string SourceHash;
    std::vector<BakedPiece> Pieces;

    static std::string FileNameFor(const std::string& id) { return id + ".baked.json"; }

    static BakedStructure Load(const std::filesystem::path& path, const std::string& label);
    static BakedStructure FromJson(const engine::JsonDocument& json, const std::string& label);
    Json ToJson() const;

    // Whether it fits `source`: the same hash, and every piece of the source
    // listed exactly once under its own name. ContentError (naming `label`,
    // and telling to run the baker) when not.
    void CheckAgainst(const StructureSource& source, const std::string& label) const;
};

} // namespace game
