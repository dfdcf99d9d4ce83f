#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace engine {

// Paints one sprite from signed-distance shapes (see Sdf.h), layer over
// layer. Shape space: pixels, origin at the sprite's centre, y up; a pixel
// is sampled at its centre. Edges are anti-aliased over one pixel.
class SpritePainter {
public:
    using Shape = std::function<float(glm::vec2)>;

    SpritePainter(int width, int height);

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

    // Colours are straight alpha; the painter keeps premultiplied pixels.
    void Fill(const Shape& shape, const glm::vec4& color);
    // The shape filled, inside a band of `width` pixels of outline colour
    // that follows its edge inwards (the outline belongs to the shape).
    void FillOutlined(const Shape& shape, const glm::vec4& fill, const glm::vec4& outline, float width);
    // The shape grown by `width` in outline colour, then the shape itself:
    // icons keep their drawn size and gain a rim around it.
    void FillWithRim(const Shape& shape, const glm::vec4& fill, const glm::vec4& rim, float width);
    // A soft copy of the shape, moved by `offset`, fading out over `softness` pixels.
    void Shadow(const Shape& shape, glm::vec2 offset, float softness, const glm::vec4& color);
    // A picture of the sprite's size (straight-alpha RGBA, rows from the
    // top), cut to `inside` when given (its edge anti-aliased like a shape's).
    // False, painting nothing, when the pixels are not Width x Height.
    bool Picture(std::span<const uint8_t> rgba, const Shape& inside = {});
    // A glow round the centre: the colour's alpha there, falling to 0 at `radius`.
    void RadialGlow(float radius, const glm::vec4& color);

    // Premultiplied RGBA, row 0 at the top.
    const glm::vec4& PixelAt(int x, int row) const { return m_Pixels[static_cast<size_t>(row) * m_Width + x]; }
    glm::vec2 ShapePoint(int x, int row) const;

private:
    void Composite(int x, int row, const glm::vec4& color, float coverage);

    int m_Width;
    int m_Height;
    std::vector<glm::vec4> m_Pixels;
};

} // namespace engine
