#pragma once

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace engine {

class AtlasBitmap;

// Interface atlases on the GPU. An atlas is uploaded when first drawn and
// again when its pixels change (its revision); one not drawn for a while is
// released, as its bitmap may be gone. Once uploaded, an atlas that can
// paint itself again lets go of its pixels in main memory: the GPU's copy
// is the one drawn, and a new context paints them again to upload.
class GlTextureStore {
public:
    GlTextureStore() = default;
    ~GlTextureStore();
    GlTextureStore(const GlTextureStore&) = delete;
    GlTextureStore& operator=(const GlTextureStore&) = delete;

    GLuint Get(const AtlasBitmap& bitmap);
    // Has the atlas painted aside when Get will upload it, so the painting
    // runs while the caller draws something else first.
    void PaintAheadOfGet(const AtlasBitmap& bitmap) const;
    // Call once a frame: forgets atlases unused for many frames.
    void EndFrame();
    // The context is gone: forget every texture, deleting nothing; each
    // atlas is painted again from its recipe and uploaded when next drawn.
    void Abandon() { m_Textures.clear(); }

    size_t Count() const { return m_Textures.size(); }
    uint64_t Uploads() const { return m_Uploads; }
    // Bytes of pixels the GPU holds for the atlases.
    size_t Bytes() const;

private:
    struct Entry {
        GLuint Texture = 0;
        uint64_t Revision = 0;
        int Width = 0, Height = 0, Channels = 0;
        uint64_t LastUsed = 0;
    };

    static void Upload(const AtlasBitmap& bitmap, Entry& entry);

    std::unordered_map<const AtlasBitmap*, Entry> m_Textures;
    uint64_t m_Frame = 0;
    uint64_t m_Uploads = 0;
};

} // namespace engine
