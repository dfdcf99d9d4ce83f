#pragma once

#include <GLES3/gl3.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// An offscreen picture to draw into (screenshots, hidden windows): colour
// and depth, multisampled when asked, resolved when read back.
class GlFrameTarget {
public:
    GlFrameTarget() = default;
    ~GlFrameTarget();
    GlFrameTarget(const GlFrameTarget&) = delete;
    GlFrameTarget& operator=(const GlFrameTarget&) = delete;

    // False, with the reason, when the GPU refuses the size or sample count.
    bool Create(glm::ivec2 size, int samples, std::string& error);

    GLuint Framebuffer() const { return m_DrawFramebuffer; }
    glm::ivec2 Size() const { return m_Size; }
    // The samples a pixel granted (at most what the GPU offers).
    int Samples() const { return m_Samples; }

    // RGBA bytes, rows from the top, as picture files store them.
    std::vector<uint8_t> ReadPixels();
    // The same of any single-sampled framebuffer (0: the window's, before it
    // is shown) of `size` pixels.
    static std::vector<uint8_t> ReadRows(GLuint framebuffer, glm::ivec2 size);

    // The context is gone: forget the buffers, deleting nothing; Create
    // makes them again in the new one.
    void Abandon();

private:
    void Release();

    glm::ivec2 m_Size{0};
    int m_Samples = 0;
    GLuint m_DrawFramebuffer = 0;
    GLuint m_ColorBuffer = 0;
    GLuint m_DepthBuffer = 0;
    GLuint m_ResolveFramebuffer = 0;
    GLuint m_ResolveColor = 0;
};

} // namespace engine
