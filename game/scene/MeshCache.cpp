#include "game/scene/MeshCache.h"

#include "engine/core/BitCast.h"
#include "engine/core/FloatText.h"
#include "engine/render/MeshPrimitives.h"

#include <algorithm>
#include <string>

namespace game {

namespace {

// Every part is a shade darker at its foot than at its top: tall parts read
// lighter on top, and stacked bricks get a faint seam between rows.
constexpr engine::MeshPaint PartPaint{glm::vec4(0.92f, 0.92f, 0.92f, 1.0f), 1.0f};

std::shared_ptr<engine::Mesh> Build(const StructureSource::MeshSource& mesh) {
    using Shape = StructureSource::Shape;
    const glm::vec3& s = mesh.Size;
    const float radius = s.x * 0.5f;
    switch (mesh.Kind) {
    case Shape::Box: return engine::MeshPrimitives::Box(s, PartPaint);
    case Shape::Wedge: return engine::MeshPrimitives::Wedge(s, PartPaint);
    case Shape::Cylinder: return engine::MeshPrimitives::Cylinder(radius, s.y, mesh.Segments, PartPaint);
    case Shape::Cone: return engine::MeshPrimitives::Cone(radius, s.y, mesh.Segments, PartPaint);
    case Shape::Sphere:
        return engine::MeshPrimitives::Sphere(radius, std::max(3, mesh.Segments / 2), mesh.Segments, PartPaint);
    case Shape::Capsule: return engine::MeshPrimitives::Capsule(radius, s.y, mesh.Segments, PartPaint);
    }
    return engine::MeshPrimitives::Box(s, PartPaint);
}

// Shortest text that reads back as the same float: exact, and still readable.
std::string Exact(float value) { return engine::FloatText::Shortest(value); }

} // namespace

std::string MeshCache::KeyOf(const StructureSource::MeshSource& mesh) {
    // Every mesh is named by it at load: spelt out without a stream.
    std::string key(StructureSource::ShapeName(mesh.Kind));
    key += ' ';
    key += Exact(mesh.Size.x);
    key += 'x';
    key += Exact(mesh.Size.y);
    key += 'x';
    key += Exact(mesh.Size.z);
    if (mesh.Kind != StructureSource::Shape::Box && mesh.Kind != StructureSource::Shape::Wedge)
        key += " /" + std::to_string(mesh.Segments);
    return key;
}

MeshCache::Key MeshCache::KeyFor(const StructureSource::MeshSource& mesh) {
    const bool round = mesh.Kind != StructureSource::Shape::Box && mesh.Kind != StructureSource::Shape::Wedge;
    return {static_cast<int>(mesh.Kind), engine::BitCast<uint32_t>(mesh.Size.x), engine::BitCast<uint32_t>(mesh.Size.y),
            engine::BitCast<uint32_t>(mesh.Size.z), round ? mesh.Segments : 0};
}

std::shared_ptr<engine::Mesh> MeshCache::Get(const StructureSource::MeshSource& mesh) {
    const Key key = KeyFor(mesh);
    auto it = m_Meshes.find(key);
    if (it != m_Meshes.end()) return it->second;
    std::shared_ptr<engine::Mesh> built = Build(mesh);
    built->SetName(KeyOf(mesh));
    m_Meshes.emplace(key, built);
    return built;
}

} // namespace game
