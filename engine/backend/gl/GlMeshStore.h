#pragma once

#include "engine/render/Mesh.h"

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine {

// Meshes on the GPU: each is uploaded when first drawn and again only when
// its Revision changes; meshes nobody holds any more are released. Once
// uploaded, a mesh that can be made again (a static batch) lets go of its
// data in main memory.
class GlMeshStore {
public:
    struct Buffers {
        GLuint VertexArray = 0;
        GLuint Vertices = 0;
        GLuint Indices = 0;
        uint64_t Revision = 0;
        std::weak_ptr<const Mesh> Source;
    };

    GlMeshStore() = default;
    ~GlMeshStore();
    GlMeshStore(const GlMeshStore&) = delete;
    GlMeshStore& operator=(const GlMeshStore&) = delete;

    // The mesh's vertex array, current with its revision. The instance
    // buffer's attributes (3..6) are set by the caller per draw.
    const Buffers& Get(const std::shared_ptr<const Mesh>& mesh);

    // Frees what belongs to meshes that are gone.
    void ReleaseUnused();
    // The context is gone: forget every buffer, deleting nothing; each mesh
    // is uploaded again (made again first where it let go of its data) when
    // next drawn.
    void Abandon() { m_Meshes.clear(); }

    size_t Count() const { return m_Meshes.size(); }
    uint64_t Uploads() const { return m_Uploads; }

private:
    static void Upload(const Mesh& mesh, Buffers& buffers);
    static void Free(Buffers& buffers);

    std::unordered_map<const Mesh*, Buffers> m_Meshes;
    uint64_t m_Uploads = 0;
};

} // namespace engine
