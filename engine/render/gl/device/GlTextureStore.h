#pragma once

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace engine {

class AtlasBitmap;

// Interface atlases on the GPU. An atlas is uploaded when first drawn and
// again when its pixels change (size, storage or a sampled fingerprint);
// one not drawn for a while is released, as its bitmap may be gone.
class GlTextureStore {
public:
    GlTextureStore() = default;
    ~GlTextureStore();
    GlTextureStore(const GlTextureStore&) = delete;
    GlTextureStore& operator=(const GlTextureStore&) = delete;

    GLuint Get(const AtlasBitmap& bitmap);
    // Call once a frame: forgets atlases unused for many frames.
    void EndFrame();

    size_t Count() const { return m_Textures.size(); }

private:
    struct Entry {
        GLuint Texture = 0;
        const void* Storage = nullptr;
        int Width = 0, Height = 0, Channels = 0;
        uint64_t Fingerprint = 0;
        uint64_t LastUsed = 0;
    };

    static uint64_t Fingerprint(const AtlasBitmap& bitmap);
    static void Upload(const AtlasBitmap& bitmap, Entry& entry);

    std::unordered_map<const AtlasBitmap*, Entry> m_Textures;
    uint64_t m_Frame = 0;
};

} // namespace engine
