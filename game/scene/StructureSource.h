#pragma once

#include "engine/core/JsonDocument.h"
#include "engine/render/Aabb.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class ContentReader;

// One structure as authored in content/structures/<id>.json: where it
// stands, its parts (a mesh primitive, a colour, a local placement, an
// optional tag and sub-parts), its outline on the ground and the gate the
// taking order is measured from. The file's fields:
//
//   name      display name                  IsBig   true: far camera
//   position  [x, y, z] of the root          gate    [x, y, z], for baking
//   line      optional {points: [[x,y,z]...] (root space), width, color, loop}
//   parts     [{name, mesh: {shape, size: [x,y,z], segments?}, color "#RRGGBB",
//               position, rotation (Euler degrees), scale, tag?, children?}]
//
// Shapes: box, wedge (a ramp rising toward +z), cylinder, cone, sphere,
// capsule; `size` is the shape's bounding box, so round shapes need x = z
// (and a sphere y too); `segments` (3..64) sets how round they are.
class StructureSource {
public:
    using Json = nlohmann::ordered_json;

    enum class Shape { Box, Wedge, Cylinder, Cone, Sphere, Capsule };

    // Parts the crew never handles: bases and decoration.
    static constexpr std::string_view IgnorePieceTag = "IgnorePiece";
    // Low-poly round shapes; enough to read as round from the game camera.
    static constexpr int DefaultSegments = 12;

    struct MeshSource {
        Shape Kind = Shape::Box;
        glm::vec3 Size{1.0f};
        int Segments = DefaultSegments;
        friend bool operator==(const MeshSource&, const MeshSource&) = default;
    };

    struct PartSource {
        std::string Name;
        MeshSource Mesh;
        glm::vec4 Color{1.0f};
        glm::vec3 Position{0.0f};
        glm::vec3 Rotation{0.0f}; // Euler degrees
        glm::vec3 Scale{1.0f};
        std::string Tag; // empty: untagged
        bool Sway = false; // leans in the breeze (tree crowns, fronds, pine tiers)
        std::vector<PartSource> Children;
    };

    struct LineSource {
        std::vector<glm::vec3> Points;
        float Width = 0.05f;
        glm::vec4 Color{1.0f};
        bool Loop = true;
    };

    std::string Id; // the file's stem
    std::string Name;
    glm::vec3 Position{0.0f};
    bool IsBig = false;
    glm::vec3 Gate{0.0f};
    std::optional<LineSource> Line;
    std::vector<PartSource> Parts;
    // Of the parsed file; baked files carry it to show what they were made from.
    std::string Hash;

    // One part as authored (also what scenery and stage props are made of).
    static PartSource ParsePart(const ContentReader& part);

    // Reads and checks the file; ContentError on anything missing or malformed.
    static StructureSource Load(const std::filesystem::path& path, const std::string& label);
    static StructureSource FromJson(const engine::JsonDocument& json, const std::string& label, std::string id);
    Json ToJson() const;

    // Parts that become pieces: the direct ones not tagged IgnorePiece.
    size_t PieceCount() const;
    bool IsPiece(size_t part) const { return Parts[part].Tag != IgnorePieceTag; }

    // Euler degrees as authored: about z, then x, then y.
    static glm::quat RotationOf(const glm::vec3& eulerDegrees);
    // The box round `parts` (and their sub-parts) placed by `parent`: each
    // shape's bounding box turned and scaled as the part is.
    static engine::Aabb BoundsOf(const std::vector<PartSource>& parts, const glm::mat4& parent);
    // The box round the whole structure where it stands.
    engine::Aabb Bounds() const;
    static std::string_view ShapeName(Shape shape);
    static std::optional<Shape> ShapeFromName(std::string_view name);
};

} // namespace game
