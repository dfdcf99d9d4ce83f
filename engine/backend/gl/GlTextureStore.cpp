#include "engine/backend/gl/GlTextureStore.h"

#include "engine/ui/AtlasBitmap.h"

namespace engine {

namespace {
constexpr uint64_t KeepFrames = 600; // ten seconds unseen
}

GlTextureStore::~GlTextureStore() {
    for (auto& [bitmap, entry] : m_Textures) glDeleteTextures(1, &entry.Texture);
}

void GlTextureStore::Upload(const AtlasBitmap& bitmap, Entry& entry) {
    if (!entry.Texture) glGenTextures(1, &entry.Texture);
    glBindTexture(GL_TEXTURE_2D, entry.Texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool coverage = bitmap.Channels() == 1;
    // Rows are stored top first and v = 0 is the first row, so they go up as they are.
    glTexImage2D(GL_TEXTURE_2D, 0, coverage ? GL_R8 : GL_RGBA8, bitmap.Width(), bitmap.Height(), 0,
                 coverage ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, bitmap.Pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    entry.Revision = bitmap.Revision();
    entry.Width = bitmap.Width();
    entry.Height = bitmap.Height();
    entry.Channels = bitmap.Channels();
    // The driver has its own copy now; ours comes back if anything reads it.
    bitmap.ReleasePixels();
}

GLuint GlTextureStore::Get(const AtlasBitmap& bitmap) {
    Entry& entry = m_Textures[&bitmap];
    entry.LastUsed = m_Frame;
    if (bitmap.Width() <= 0 || bitmap.Height() <= 0 || (bitmap.Channels() != 1 && bitmap.Channels() != 4)) {
        if (!entry.Texture) glGenTextures(1, &entry.Texture);
        return entry.Texture; // nothing to show; an empty texture samples as black, transparent
    }
    // Revisions differ between bitmaps too, so one born where a dead one lay is uploaded.
    if (!entry.Texture || entry.Revision != bitmap.Revision()) {
        Upload(bitmap, entry);
        ++m_Uploads;
    }
    return entry.Texture;
}

void GlTextureStore::PaintAheadOfGet(const AtlasBitmap& bitmap) const {
    const auto it = m_Textures.find(&bitmap);
    if (it == m_Textures.end() || !it->second.Texture || it->second.Revision != bitmap.Revision()) bitmap.PaintAside();
}

size_t GlTextureStore::Bytes() const {
    size_t bytes = 0;
    for (const auto& [bitmap, entry] : m_Textures)
        bytes += static_cast<size_t>(entry.Width) * entry.Height * entry.Channels;
    return bytes;
}

void GlTextureStore::EndFrame() {
    ++m_Frame;
    for (auto it = m_Textures.begin(); it != m_Textures.end();) {
        if (m_Frame - it->second.LastUsed > KeepFrames) {
            glDeleteTextures(1, &it->second.Texture);
            it = m_Textures.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
