/*
 * Stores triangle geometry and keeps its arrays, counts, bounds and submeshes in step. Vertices go
 * in before indices, because SetVertices drops the triangles and SetIndices checks each index
 * against the vertices present. Writers start with BeginWrite, then refresh the counts and bump
 * the revision. ReleaseData can free the arrays of a mesh that has a rebuild function; the next
 * read or write runs that function through Restore, so even a const accessor may refill them.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <limits>

namespace engine {

void Mesh::SetVertices(std::vector<glm::vec3> positions, std::vector<glm::vec3> normals,
                       std::vector<glm::vec4> colors) {
    BeginWrite();
    const size_t count = positions.size();
    // The largest index this allows is one below the 32-bit maximum, which AppendSubMesh uses as
    // its unmapped mark.
    if (count > std::numeric_limits<uint32_t>::max()) {
        Log::Error("mesh '", m_Name, "': ", count, " vertices do not fit 32-bit indices; mesh left empty");
        // With all three empty, the size checks below pass without a second error.
        positions.clear();
        normals.clear();
        colors.clear();
    }
    if (!normals.empty() && normals.size() != positions.size()) {
        Log::Error("mesh '", m_Name, "': ", normals.size(), " normals for ", positions.size(),
                   " vertices; using up normals");
        normals.clear();
    }
    if (!colors.empty() && colors.size() != positions.size()) {
        Log::Error("mesh '", m_Name, "': ", colors.size(), " colours for ", positions.size(),
                   " vertices; using white");
        colors.clear();
    }
    if (normals.empty()) normals.assign(positions.size(), glm::vec3(0.0f, 1.0f, 0.0f));
    if (colors.empty()) colors.assign(positions.size(), glm::vec4(1.0f));
    m_Positions = std::move(positions);
    m_Normals = std::move(normals);
    m_Colors = std::move(colors);
    m_Indices.clear();
    m_SubMeshes.clear();
    RecalculateBounds();
    Counted();
    ++m_Revision;
}

bool Mesh::SetIndices(std::vector<uint32_t> indices, std::vector<SubMesh> subMeshes) {
    BeginWrite();
    // Bumped before the checks, since a refused call has still dropped the old triangles.
    ++m_Revision;
    m_Indices.clear();
    m_SubMeshes.clear();
    // The early returns below skip Counted(), so the count has to match the emptied list already.
    m_IndexCount = 0;
    if (indices.size() % 3 != 0) {
        Log::Error("mesh '", m_Name, "': ", indices.size(), " indices are not whole triangles; triangles dropped");
        return false;
    }
    for (uint32_t index : indices) {
        if (index >= m_Positions.size()) {
            Log::Error("mesh '", m_Name, "': index ", index, " past its ", m_Positions.size(),
                       " vertices; triangles dropped");
            return false;
        }
    }
    m_Indices = std::move(indices);
    Counted();
    const auto total = static_cast<uint32_t>(m_Indices.size());
    for (const SubMesh& sub : subMeshes) {
        // Added in 64 bits: a start of 4294967295 with a count of 3 would wrap to 2 in 32 bits and
        // pass as in range.
        const uint64_t end = static_cast<uint64_t>(sub.IndexStart) + sub.IndexCount;
        if (end > total || sub.IndexStart % 3 != 0 || sub.IndexCount % 3 != 0) {
            Log::Error("mesh '", m_Name, "': submesh [", sub.IndexStart, ", +", sub.IndexCount, ") does not fit its ",
                       total, " indices in whole triangles; one submesh used instead");
            // The triangles themselves were valid and stay; false reports that the requested split
            // was not used.
            m_SubMeshes.assign(1, SubMesh{0, total});
            return false;
        }
    }
    if (subMeshes.empty()) subMeshes.push_back(SubMesh{0, total});
    m_SubMeshes = std::move(subMeshes);
    return true;
}

std::span<const uint32_t> Mesh::SubMeshIndices(size_t subMesh) const {
    if (subMesh >= m_SubMeshes.size()) return {};
    // Submeshes outlive a release but the indices do not, so they must be back before a span is
    // taken. The span views this mesh's own storage and ends with the next write or release.
    Restore();
    const SubMesh& sub = m_SubMeshes[subMesh];
    return std::span<const uint32_t>(m_Indices).subspan(sub.IndexStart, sub.IndexCount);
}

void Mesh::Clear() {
    BeginWrite();
    m_Positions.clear();
    m_Normals.clear();
    m_Colors.clear();
    m_Indices.clear();
    m_SubMeshes.clear();
    m_Bounds = Aabb{};
    Counted();
    ++m_Revision;
}

void Mesh::AppendSubMesh(const Mesh& source, size_t subMesh, const glm::mat4& transform, const glm::vec4& tint) {
    const std::span<const uint32_t> indices = source.SubMeshIndices(subMesh); // brings its data back
    // Leaves before BeginWrite, so appending nothing keeps the rebuild function and the revision.
    if (indices.empty()) return;
    BeginWrite();
    // The new submesh starts at the end of the current indices; its count is filled in after the
    // triangles are added.
    if (m_SubMeshes.empty()) m_SubMeshes.push_back(SubMesh{static_cast<uint32_t>(m_Indices.size()), 0});

    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(transform));
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;

    // Copy each used vertex once, in first-use order.
    constexpr uint32_t unmapped = std::numeric_limits<uint32_t>::max();
    // Kept between calls: small parts are merged this way every frame.
    thread_local std::vector<uint32_t> remap;
    // One slot per source vertex, holding its new index here once copied.
    remap.assign(source.VertexCount(), unmapped);
    const auto base = static_cast<uint32_t>(m_Positions.size());
    uint32_t added = 0;
    // Grown point by point: batching appends many pieces, a full rescan each time would be quadratic.
    Aabb bounds = base == 0 ? Aabb::Empty() : m_Bounds;
    for (uint32_t index : indices) {
        if (remap[index] != unmapped) continue;
        // With base 10, source indices 4, 7, 4, 9 map to 10, 11, 10, 12: the second 4 reuses the
        // first copy.
        remap[index] = base + added++;
        m_Positions.push_back(glm::vec3(transform * glm::vec4(source.m_Positions[index], 1.0f)));
        bounds.Encapsulate(m_Positions.back());
        glm::vec3 n = normalMatrix * source.m_Normals[index];
        const float length = glm::length(n);
        // A normal squashed to almost nothing cannot be normalised, so the source's own is kept
        // rather than dividing by zero.
        m_Normals.push_back(length > 1e-12f ? n / length : source.m_Normals[index]);
        m_Colors.push_back(source.m_Colors[index] * tint);
    }
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        m_Indices.push_back(remap[indices[i]]);
        if (mirrored) {
            m_Indices.push_back(remap[indices[i + 2]]);
            m_Indices.push_back(remap[indices[i + 1]]);
        } else {
            m_Indices.push_back(remap[indices[i + 1]]);
            m_Indices.push_back(remap[indices[i + 2]]);
        }
    }
    m_SubMeshes.back().IndexCount = static_cast<uint32_t>(m_Indices.size()) - m_SubMeshes.back().IndexStart;
    m_Bounds = bounds;
    Counted();
    ++m_Revision;
}

bool Mesh::ReleaseData() const {
    // Without a rebuild function the data could not come back, so nothing is freed; a repeated
    // call has no work left and returns true.
    if (!m_Rebuild || m_Released) return m_Released;
    // The storage itself goes, not just the elements.
    std::vector<glm::vec3>().swap(m_Positions);
    std::vector<glm::vec3>().swap(m_Normals);
    std::vector<glm::vec4>().swap(m_Colors);
    std::vector<uint32_t>().swap(m_Indices);
    m_Released = true;
    return true;
}

void Mesh::Restore() const {
    if (!m_Released) return;
    // Made in a mesh of its own, so this one's revision, rebuild and
    // submeshes stay as they are: the data is the same as before.
    Mesh again(m_Name);
    m_Rebuild(again);
    m_Positions = std::move(again.m_Positions);
    m_Normals = std::move(again.m_Normals);
    m_Colors = std::move(again.m_Colors);
    m_Indices = std::move(again.m_Indices);
    m_Released = false;
    // The counts kept through the release are what the new data is compared with.
    if (m_Positions.size() != m_VertexCount || m_Indices.size() != m_IndexCount)
        Log::Error("mesh '", m_Name, "': made again with ", m_Positions.size(), " vertices and ", m_Indices.size(),
                   " indices, not ", m_VertexCount, " and ", m_IndexCount);
}

void Mesh::BeginWrite() {
    // Restore first: it calls m_Rebuild, which the next line empties.
    Restore();
    m_Rebuild = {};
}

// Stored apart from the arrays so that VertexCount() and TriangleCount() answer without bringing
// released data back.
void Mesh::Counted() {
    m_VertexCount = m_Positions.size();
    m_IndexCount = m_Indices.size();
}

void Mesh::RecalculateBounds() {
    m_Bounds = m_Positions.empty() ? Aabb{} : Aabb::FromPoints(m_Positions);
}

} // namespace engine
