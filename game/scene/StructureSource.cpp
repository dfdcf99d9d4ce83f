/*
 * Turns a structure's JSON into a StructureSource and back, and works out the box it fills. Load
 * parses the file and hands the document to FromJson, which reads the fields through ReadLine and
 * the recursive ReadPart, which calls ReadMesh for its shape; a bad value ends the read through
 * Fail. ToJson runs the other way with PartJson, so a field added on one side has to be added on
 * the other. The bounds functions walk the same part tree, multiplying a part's placement onto its
 * parent's.
 */
#include "game/scene/StructureSource.h"

#include "game/base/ContentError.h"
#include "game/scene/ContentHash.h"
#include "game/base/ContentReader.h"
#include "game/scene/ContentWriter.h"
#include "game/base/HexColor.h"

#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <sstream>

namespace game {

namespace {

// Applied to each array on its own, the top-level parts and each list of children, not to their
// total.
constexpr size_t MaxParts = 2000;
constexpr int MaxDepth = 4; // sub-parts of sub-parts of ...; deeper is a mistake

// Serves both directions, name to shape and shape to name, so a new shape needs a row here; the
// error text in ReadMesh spells the names out separately.
constexpr std::array<std::pair<StructureSource::Shape, std::string_view>, 6> Shapes{{
    {StructureSource::Shape::Box, "box"},
    {StructureSource::Shape::Wedge, "wedge"},
    {StructureSource::Shape::Cylinder, "cylinder"},
    {StructureSource::Shape::Cone, "cone"},
    {StructureSource::Shape::Sphere, "sphere"},
    {StructureSource::Shape::Capsule, "capsule"},
}};

// The rules for the size depend on the kind of shape, so the kind is settled first.
StructureSource::MeshSource ReadMesh(const ContentReader& mesh) {
    using Shape = StructureSource::Shape;
    mesh.ExpectObject({"shape", "size", "segments"});
    StructureSource::MeshSource out;
    const ContentReader shape = mesh.Field("shape");
    const std::string name = shape.String();
    const auto kind = StructureSource::ShapeFromName(name);
    // Fail has to leave by exception: the next step dereferences kind.
    if (!kind) shape.Fail("unknown shape \"" + name + "\" (box, wedge, cylinder, cone, sphere or capsule)");
    out.Kind = *kind;
    const ContentReader size = mesh.Field("size");
    out.Size = size.PositiveVec3();
    // Defined by exclusion, so a newly added shape counts as round unless it is named here.
    // PartJson repeats this test and has to agree with it.
    const bool round = out.Kind != Shape::Box && out.Kind != Shape::Wedge;
    if (round && out.Size.x != out.Size.z) size.Fail("a " + name + " needs x = z (its diameter)");
    // x = z already holds at this point, so comparing y with x is enough: 2, 2, 2 passes and 2, 3,
    // 2 fails.
    if (out.Kind == Shape::Sphere && out.Size.y != out.Size.x) size.Fail("a sphere needs x = y = z");
    if (out.Kind == Shape::Capsule && out.Size.y < out.Size.x) size.Fail("a capsule is at least as tall as it is wide");
    if (auto segments = mesh.OptionalField("segments")) {
        if (!round) segments->Fail("only round shapes have segments");
        out.Segments = segments->Int(3, 64);
    }
    return out;
}

StructureSource::PartSource ReadPart(const ContentReader& part, int depth) {
    part.ExpectObject({"name", "mesh", "color", "position", "rotation", "scale", "tag", "sway", "children"});
    StructureSource::PartSource out;
    out.Name = part.Field("name").String();
    out.Mesh = ReadMesh(part.Field("mesh"));
    out.Color = part.Field("color").Color();
    out.Position = part.Field("position").Vec3();
    out.Rotation = part.Field("rotation").Vec3();
    out.Scale = part.Field("scale").PositiveVec3();
    if (auto tag = part.OptionalField("tag")) out.Tag = tag->String();
    if (auto sway = part.OptionalField("sway")) out.Sway = sway->Bool();
    if (auto children = part.OptionalField("children")) {
        // A structure's top-level parts start at depth 1, so parts at depths 1 to 3 may have
        // children and one at depth 4 may not. Checking before the recursion also bounds the call
        // stack.
        if (depth >= MaxDepth) children->Fail("parts nest at most " + std::to_string(MaxDepth) + " deep");
        const size_t count = children->ArraySize(1, MaxParts);
        for (size_t i = 0; i < count; ++i) out.Children.push_back(ReadPart(children->Element(i), depth + 1));
    }
    return out;
}

StructureSource::LineSource ReadLine(const ContentReader& line) {
    // Each field is required once a line is given; the defaults in LineSource are not used for a
    // missing one.
    line.ExpectObject({"points", "width", "color", "loop"});
    StructureSource::LineSource out;
    const ContentReader points = line.Field("points");
    const size_t count = points.ArraySize(2, 4096);
    for (size_t i = 0; i < count; ++i) out.Points.push_back(points.Element(i).Vec3());
    out.Width = line.Field("width").PositiveFloat();
    out.Color = line.Field("color").Color();
    out.Loop = line.Field("loop").Bool();
    return out;
}

// Writes an optional field only where it differs from what ReadPart assumes without it, so leaving
// it out loses nothing: 12 segments are omitted, 16 are written.
ContentWriter::Json PartJson(const StructureSource::PartSource& part) {
    ContentWriter::Json mesh = ContentWriter::Json::object();
    mesh["shape"] = std::string(StructureSource::ShapeName(part.Mesh.Kind));
    mesh["size"] = ContentWriter::Vec3(part.Mesh.Size);
    const bool round = part.Mesh.Kind != StructureSource::Shape::Box && part.Mesh.Kind != StructureSource::Shape::Wedge;
    if (round && part.Mesh.Segments != StructureSource::DefaultSegments) mesh["segments"] = part.Mesh.Segments;

    ContentWriter::Json json = ContentWriter::Json::object();
    json["name"] = part.Name;
    json["mesh"] = std::move(mesh);
    // The vec3 drops alpha, so only red, green and blue reach the file.
    json["color"] = HexColor::Format(glm::vec3(part.Color));
    json["position"] = ContentWriter::Vec3(part.Position);
    json["rotation"] = ContentWriter::Vec3(part.Rotation);
    json["scale"] = ContentWriter::Vec3(part.Scale);
    if (!part.Tag.empty()) json["tag"] = part.Tag;
    if (part.Sway) json["sway"] = true;
    if (!part.Children.empty()) {
        ContentWriter::Json children = ContentWriter::Json::array();
        for (const auto& child : part.Children) children.push_back(PartJson(child));
        json["children"] = std::move(children);
    }
    return json;
}

} // namespace

std::string_view StructureSource::ShapeName(Shape shape) {
    for (const auto& [kind, name] : Shapes)
        if (kind == shape) return name;
    return "box";
}

std::optional<StructureSource::Shape> StructureSource::ShapeFromName(std::string_view name) {
    for (const auto& [kind, shapeName] : Shapes)
        if (shapeName == name) return kind;
    return std::nullopt;
}

// Quaternion products act from right to left, which puts z first and y last. The order matters:
// (90, 90, 0) takes +z to -y about x, where the turn about y leaves it; turning about y first
// would end at +x.
glm::quat StructureSource::RotationOf(const glm::vec3& eulerDegrees) {
    const glm::vec3 r = glm::radians(eulerDegrees);
    return glm::normalize(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                          glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
}

engine::Aabb StructureSource::BoundsOf(const std::vector<PartSource>& parts, const glm::mat4& parent) {
    engine::Aabb bounds = engine::Aabb::Empty();
    for (const PartSource& part : parts) {
        // Scale acts first, then rotation, then the move: a box 2 wide, scaled by 3 and placed at
        // x = 5, spans -3 to 3 and then 2 to 8.
        const glm::mat4 placed = parent * glm::translate(glm::mat4(1.0f), part.Position) *
                                 glm::mat4_cast(RotationOf(part.Rotation)) * glm::scale(glm::mat4(1.0f), part.Scale);
        bounds.Encapsulate(engine::Aabb::FromCenterSize(glm::vec3(0.0f), part.Mesh.Size).Transformed(placed));
        // Sub-parts get the full placement, scale included, so a child's position is measured in
        // its parent's scaled units.
        if (!part.Children.empty()) bounds.Encapsulate(BoundsOf(part.Children, placed));
    }
    return bounds;
}

// The root is moved but not turned or scaled, and the ground line takes no part in the box.
engine::Aabb StructureSource::Bounds() const {
    return BoundsOf(Parts, glm::translate(glm::mat4(1.0f), Position));
}

// Sub-parts are not counted, whatever their own tag says: they go with the direct part they hang
// from.
size_t StructureSource::PieceCount() const {
    size_t count = 0;
    for (size_t i = 0; i < Parts.size(); ++i) count += IsPiece(i) ? 1 : 0;
    return count;
}

// The id comes from the file name, not the JSON: bridge.json gives "bridge", so renaming the file
// changes the id.
StructureSource StructureSource::Load(const std::filesystem::path& path, const std::string& label) {
    const ContentReader::Document json = ContentReader::ParseFile(path, label);
    return FromJson(json, label, path.stem().string());
}

StructureSource StructureSource::FromJson(const engine::JsonDocument& json, const std::string& label, std::string id) {
    const ContentReader root(json, label);
    root.ExpectObject({"name", "position", "IsBig", "gate", "line", "parts"});
    StructureSource out;
    out.Id = std::move(id);
    out.Name = root.Field("name").String();
    out.Position = root.Field("position").Vec3();
    out.IsBig = root.Field("IsBig").Bool();
    out.Gate = root.Field("gate").Vec3();
    if (auto line = root.OptionalField("line")) out.Line = ReadLine(*line);
    const ContentReader parts = root.Field("parts");
    const size_t count = parts.ArraySize(1, MaxParts);
    for (size_t i = 0; i < count; ++i) out.Parts.push_back(ReadPart(parts.Element(i), 1));
    // Has to wait until the parts are read, since PieceCount looks at their tags.
    if (out.PieceCount() == 0) parts.Fail("every part is tagged IgnorePiece; the crew would have nothing to build");
    // Taken from the parsed document, not from the fields read out of it: an explicit "segments":
    // 12 is in the hashed document although ToJson would leave it out.
    out.Hash = ContentHash::OfJson(json);
    return out;
}

// Id and Hash are not written, because Load takes the one from the file name and FromJson computes
// the other. An ordered_json keeps keys as inserted, so the order of these assignments is the
// order in the file.
StructureSource::Json StructureSource::ToJson() const {
    Json json = Json::object();
    json["name"] = Name;
    json["position"] = ContentWriter::Vec3(Position);
    json["IsBig"] = IsBig;
    json["gate"] = ContentWriter::Vec3(Gate);
    if (Line) {
        Json points = Json::array();
        for (const glm::vec3& p : Line->Points) points.push_back(ContentWriter::Vec3(p));
        Json line = Json::object();
        line["points"] = std::move(points);
        line["width"] = ContentWriter::Number(Line->Width);
        line["color"] = HexColor::Format(glm::vec3(Line->Color));
        line["loop"] = Line->Loop;
        json["line"] = std::move(line);
    }
    Json parts = Json::array();
    for (const auto& part : Parts) parts.push_back(PartJson(part));
    json["parts"] = std::move(parts);
    return json;
}

StructureSource::PartSource StructureSource::ParsePart(const ContentReader& part) { return ReadPart(part, 0); }

} // namespace game
