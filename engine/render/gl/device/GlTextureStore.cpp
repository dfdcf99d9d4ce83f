/*
 * Keeps one GL texture per atlas bitmap, keyed by the bitmap's address. Get compares the bitmap
 * with what was last uploaded, uploads again on a difference and marks the entry as used; EndFrame
 * advances the frame count and drops stale entries. All of it, the destructor included, needs the
 * GL context current.
 */
#include "engine/render/gl/device/GlTextureStore.h"

#include "engine/ui/AtlasBitmap.h"

namespace engine {

namespace {
// The count is in frames, so it is ten seconds only at 60 frames a second.
constexpr uint64_t KeepFrames = 600; // ten seconds unseen
}

GlTextureStore::~GlTextureStore() {
    for (auto& [bitmap, entry] : m_Textures) glDeleteTextures(1, &entry.Texture);
}

uint64_t GlTextureStore::Fingerprint(const AtlasBitmap& bitmap) {
    // A sample of the bytes: enough to notice a repainted atlas without
    // hashing megabytes every frame.
    const auto& pixels = bitmap.Pixels();
    uint64_t hash = 1469598103934665603ull;
    // A 1024 by 1024 RGBA atlas has 4194304 bytes, so the step is 1025 and about 4093 bytes are
    // read. The added 1 keeps the step from being zero for small atlases.
    const size_t step = pixels.size() / 4096 + 1;
    for (size_t i = 0; i < pixels.size(); i += step) hash = (hash ^ pixels[i]) * 1099511628211ull;
    return hash;
}

void GlTextureStore::Upload(const AtlasBitmap& bitmap, Entry& entry) {
    if (!entry.Texture) glGenTextures(1, &entry.Texture);
    glBindTexture(GL_TEXTURE_2D, entry.Texture);
    // Rows are tightly packed. With the default alignment of 4, a one-channel row 5 pixels wide
    // would be read as 8 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool coverage = bitmap.Channels() == 1;
    // Rows are stored top first and v = 0 is the first row, so they go up as they are.
    glTexImage2D(GL_TEXTURE_2D, 0, coverage ? GL_R8 : GL_RGBA8, bitmap.Width(), bitmap.Height(), 0,
                 coverage ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, bitmap.Pixels().data());
    // No mipmaps are uploaded, and the default minifying filter would need them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Kept only to compare addresses; it is never read through.
    entry.Storage = bitmap.Pixels().data();
    entry.Width = bitmap.Width();
    entry.Height = bitmap.Height();
    entry.Channels = bitmap.Channels();
    entry.Fingerprint = Fingerprint(bitmap);
}

GLuint GlTextureStore::Get(const AtlasBitmap& bitmap) {
    Entry& entry = m_Textures[&bitmap];
    entry.LastUsed = m_Frame;
    if (bitmap.Width() <= 0 || bitmap.Height() <= 0 || (bitmap.Channels() != 1 && bitmap.Channels() != 4)) {
        if (!entry.Texture) glGenTextures(1, &entry.Texture);
        return entry.Texture; // nothing to show; an empty texture samples as black, transparent
    }
    const bool changed = !entry.Texture || entry.Storage != bitmap.Pixels().data() || entry.Width != bitmap.Width() ||
                         entry.Height != bitmap.Height() || entry.Channels != bitmap.Channels() ||
                         entry.Fingerprint != Fingerprint(bitmap);
    if (changed) Upload(bitmap, entry);
    return entry.Texture;
}

void GlTextureStore::EndFrame() {
    // An atlas last used in frame 0 goes when the count reaches 601. The key is not dereferenced
    // here, since its bitmap may no longer exist.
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
