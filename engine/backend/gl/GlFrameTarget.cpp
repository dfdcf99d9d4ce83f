/*
 * Draws into renderbuffers instead of a window and hands the picture back as bytes. Create builds
 * a draw framebuffer with colour and depth and, when multisampled, a second single-sampled
 * framebuffer. ReadPixels resolves into that one if it exists, then ReadRows fetches the bytes and
 * turns them the right way up. The GL calls need the owning context to be current, destruction
 * included; Abandon is the way out once that context is gone.
 */
#include "engine/backend/gl/GlFrameTarget.h"

#include <algorithm>
#include <sstream>

namespace engine {

GlFrameTarget::~GlFrameTarget() { Release(); }

// Zeroing the names makes a second call harmless, which Create relies on both to drop an earlier
// picture and to clear up a half-made one.
void GlFrameTarget::Release() {
    if (m_DrawFramebuffer) glDeleteFramebuffers(1, &m_DrawFramebuffer);
    if (m_ResolveFramebuffer) glDeleteFramebuffers(1, &m_ResolveFramebuffer);
    if (m_ColorBuffer) glDeleteRenderbuffers(1, &m_ColorBuffer);
    if (m_DepthBuffer) glDeleteRenderbuffers(1, &m_DepthBuffer);
    if (m_ResolveColor) glDeleteRenderbuffers(1, &m_ResolveColor);
    m_DrawFramebuffer = m_ResolveFramebuffer = m_ColorBuffer = m_DepthBuffer = m_ResolveColor = 0;
}

void GlFrameTarget::Abandon() {
    m_DrawFramebuffer = m_ResolveFramebuffer = m_ColorBuffer = m_DepthBuffer = m_ResolveColor = 0;
}

bool GlFrameTarget::Create(glm::ivec2 size, int samples, std::string& error) {
    Release();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (size.x < 1 || size.y < 1 || size.x > maxSize || size.y > maxSize) {
        std::ostringstream out;
        out << "a " << size.x << "x" << size.y << " picture is outside what this GPU draws (1 to " << maxSize
            << " pixels a side)";
        error = out.str();
        return false;
    }
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Asking for 8 samples where the GPU allows 4 gives 4; a negative count gives 0, which means
    // no resolve buffers.
    m_Samples = std::clamp(samples, 0, static_cast<int>(maxSamples));
    m_Size = size;

    glGenFramebuffers(1, &m_DrawFramebuffer);
    glGenRenderbuffers(1, &m_ColorBuffer);
    glGenRenderbuffers(1, &m_DepthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_ColorBuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_Samples, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, m_DepthBuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_Samples, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, m_DrawFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_ColorBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_DepthBuffer);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        std::ostringstream out;
        out << "the offscreen picture is incomplete (status 0x" << std::hex << status << ")";
        error = out.str();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Release();
        return false;
    }
    if (m_Samples > 0) {
        // Multisampled pixels cannot be read; they are resolved into this first.
        glGenFramebuffers(1, &m_ResolveFramebuffer);
        glGenRenderbuffers(1, &m_ResolveColor);
        glBindRenderbuffer(GL_RENDERBUFFER, m_ResolveColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, m_ResolveFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_ResolveColor);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

std::vector<uint8_t> GlFrameTarget::ReadPixels() {
    // With no buffers the caller still gets zero bytes for the last size: 64x32 gives 8192.
    if (!m_DrawFramebuffer) return std::vector<uint8_t>(static_cast<size_t>(m_Size.x) * m_Size.y * 4);
    GLuint source = m_DrawFramebuffer;
    if (m_Samples > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_DrawFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_ResolveFramebuffer);
        // A multisample resolve needs identical source and target rectangles. Only colour is
        // copied, as the resolve framebuffer has no depth.
        glBlitFramebuffer(0, 0, m_Size.x, m_Size.y, 0, 0, m_Size.x, m_Size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = m_ResolveFramebuffer;
    }
    return ReadRows(source, m_Size);
}

std::vector<uint8_t> GlFrameTarget::ReadRows(GLuint framebuffer, glm::ivec2 size) {
    const size_t stride = static_cast<size_t>(std::max(size.x, 0)) * 4;
    const size_t height = static_cast<size_t>(std::max(size.y, 0));
    std::vector<uint8_t> bottomUp(stride * height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Rows must be packed without padding to match `stride`: under an alignment of 8, a row 3
    // pixels wide would take 16 bytes instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    std::vector<uint8_t> rows(bottomUp.size());
    // GL returns the bottom row first, so with a height of 3 output row 0 comes from row 2.
    for (size_t y = 0; y < height; ++y)
        std::copy_n(bottomUp.data() + (height - 1 - y) * stride, stride, rows.data() + y * stride);
    return rows;
}

} // namespace engine
