/*
 * Turns distance functions and pictures into pixels by visiting each pixel, computing a coverage
 * from 0 to 1 and blending the colour over what is already there. Composite is the single place
 * that writes pixels after construction, so the order of calls is the order of layers: a shadow
 * must be painted before the shape that casts it.
 */
#include "engine/ui/SpritePainter.h"

#include <algorithm>

namespace engine {

namespace {
// Distance -0.5 gives full coverage, 0 gives half and 0.5 gives none.
float EdgeCoverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }
} // namespace

SpritePainter::SpritePainter(int width, int height)
    : m_Width(std::max(width, 1)), m_Height(std::max(height, 1)),
      m_Pixels(static_cast<size_t>(m_Width) * m_Height, glm::vec4(0.0f)) {}

glm::vec2 SpritePainter::ShapePoint(int x, int row) const {
    // In a 4 x 4 sprite, pixel (0, 0) is sampled at (-1.5, 1.5).
    return {static_cast<float>(x) + 0.5f - static_cast<float>(m_Width) * 0.5f,
            static_cast<float>(m_Height) * 0.5f - (static_cast<float>(row) + 0.5f)};
}

void SpritePainter::Composite(int x, int row, const glm::vec4& color, float coverage) {
    if (coverage <= 0.0f) return;
    const float a = color.a * coverage;
    glm::vec4& dst = m_Pixels[static_cast<size_t>(row) * m_Width + x];
    // Premultiplied "over": opaque white at half coverage on a clear pixel stores 0.5 in all four
    // channels.
    dst = glm::vec4(glm::vec3(color) * a, a) + dst * (1.0f - a);
}

void SpritePainter::Fill(const Shape& shape, const glm::vec4& color) {
    for (int row = 0; row < m_Height; ++row)
        for (int x = 0; x < m_Width; ++x) Composite(x, row, color, EdgeCoverage(shape(ShapePoint(x, row))));
}

bool SpritePainter::Picture(std::span<const uint8_t> rgba, const Shape& inside) {
    // Checked before any painting, so a refused picture leaves the layers below untouched.
    if (rgba.size() != static_cast<size_t>(m_Width) * m_Height * 4) return false;
    for (int row = 0; row < m_Height; ++row) {
        for (int x = 0; x < m_Width; ++x) {
            const float coverage = inside ? EdgeCoverage(inside(ShapePoint(x, row))) : 1.0f;
            const uint8_t* p = &rgba[(static_cast<size_t>(row) * m_Width + x) * 4];
            Composite(x, row, glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f, coverage);
        }
    }
    return true;
}

void SpritePainter::FillOutlined(const Shape& shape, const glm::vec4& fill, const glm::vec4& outline, float width) {
    for (int row = 0; row < m_Height; ++row) {
        for (int x = 0; x < m_Width; ++x) {
            const float d = shape(ShapePoint(x, row));
            const float outer = EdgeCoverage(d);
            if (outer <= 0.0f) continue;
            // Blend outline to fill across the inner edge, then cut the outer edge.
            const float inner = EdgeCoverage(d + width);
            // With width 3, a pixel at distance -1 takes the outline colour and one at -4 the
            // fill.
            Composite(x, row, glm::mix(outline, fill, inner), outer);
        }
    }
}

void SpritePainter::FillWithRim(const Shape& shape, const glm::vec4& fill, const glm::vec4& rim, float width) {
    // Taking `width` off the distance grows the shape; the outline band then ends at the original
    // edge.
    FillOutlined([&shape, width](glm::vec2 p) { return shape(p) - width; }, fill, rim, width);
}

void SpritePainter::Shadow(const Shape& shape, glm::vec2 offset, float softness, const glm::vec4& color) {
    softness = std::max(softness, 0.5f);
    for (int row = 0; row < m_Height; ++row) {
        for (int x = 0; x < m_Width; ++x) {
            // Moving the sample point back by the offset moves the shadow forward by it.
            const float d = shape(ShapePoint(x, row) - offset);
            const float t = std::clamp((d + softness) / (2.0f * softness), 0.0f, 1.0f);
            // A smooth step: full colour at -softness, half on the edge, none at +softness.
            Composite(x, row, color, 1.0f - t * t * (3.0f - 2.0f * t));
        }
    }
}

void SpritePainter::RadialGlow(float radius, const glm::vec4& color) {
    for (int row = 0; row < m_Height; ++row) {
        for (int x = 0; x < m_Width; ++x) {
            const float t = std::clamp(glm::length(ShapePoint(x, row)) / radius, 0.0f, 1.0f);
            // Squared, so halfway out a quarter of the alpha is left.
            const float falloff = (1.0f - t) * (1.0f - t);
            Composite(x, row, color, falloff);
        }
    }
}

} // namespace engine
