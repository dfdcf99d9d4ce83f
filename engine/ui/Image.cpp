/*
 * Turns an image's settings into triangles. SetSprite finds a sprite in an atlas and keeps both;
 * PopulateMesh then picks the mesh part for that sprite's texture and hands it to one of four
 * builders, by type and fill method. The builders work in fractions of the rect from 0 to 1, which
 * UvAt maps into the sprite, or returns as they are when there is no sprite.
 */
#include "engine/ui/Image.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteAtlas.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Values a hair from -1, 0 or 1 are those exactly: quarter fills land on the
// rect's edges and centre lines, not next to them.
float Snap(double v) {
    for (double exact : {-1.0, 0.0, 1.0})
        if (std::fabs(v - exact) < 1e-6) return static_cast<float>(exact);
    return static_cast<float>(v);
}

// Where the ray from the centre at `degrees` leaves the square [-1, 1]^2.
glm::vec2 SquarePoint(double degrees) {
    const double radians = degrees * 3.14159265358979323846 / 180.0;
    const double x = std::cos(radians);
    const double y = std::sin(radians);
    // Dividing by the longer component pushes the point out to the square's edge: 30 degrees gives
    // (0.866, 0.5), which becomes (1, 0.577).
    const double m = std::max(std::fabs(x), std::fabs(y));
    return {Snap(x / m), Snap(y / m)};
}

double StartAngle(Image::Origin origin) {
    switch (origin) {
    case Image::Origin::Right: return 0.0;
    case Image::Origin::Top: return 90.0;
    case Image::Origin::Left: return 180.0;
    case Image::Origin::Bottom: return 270.0;
    }
    return 90.0;
}

} // namespace

bool Image::SetSprite(std::string_view name) { return SetSprite(SpriteAtlas::Default(), name); }

bool Image::SetSprite(std::shared_ptr<const SpriteAtlas> atlas, std::string_view name) {
    const Sprite* sprite = atlas ? atlas->Find(name) : nullptr;
    if (!sprite) {
        Log::Warning("Image on '", GetGameObject().Name(), "': no sprite named '", name, "'; drawing a plain colour");
        ClearSprite();
        return false;
    }
    // The sprite is owned by its atlas, so the two members change together; letting go of the old
    // atlas may free the old sprite.
    m_Atlas = std::move(atlas);
    m_Sprite = sprite;
    ++m_SpriteChanges;
    return true;
}

void Image::ClearSprite() {
    m_Sprite = nullptr;
    m_Atlas.reset();
    // Clearing counts as a change too, so a failed SetSprite also raises the counter.
    ++m_SpriteChanges;
}

// std::clamp would let NaN through, so it is caught first; infinity also gives 0, not 1.
void Image::SetFillAmount(float amount) { m_FillAmount = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f; }

glm::vec2 Image::UvAt(glm::vec2 fraction) const { return m_Sprite ? m_Sprite->UvAt(fraction) : fraction; }

void Image::PopulateMesh(const UiRect& rect, UiMesh& mesh) const {
    if (rect.Size.x <= 0.0f || rect.Size.y <= 0.0f) return;
    const glm::vec4 color = DrawColor();
    UiMesh::Part& part = mesh.PartFor(m_Sprite ? m_Sprite->Texture : nullptr);
    switch (m_Type) {
    case Type::Simple: Simple(rect, part, color); break;
    case Type::Sliced: Sliced(rect, part, color); break;
    case Type::Filled:
        if (m_FillMethod == FillMethod::Radial360) Radial(rect, part, color);
        else Linear(rect, part, color);
        break;
    }
    // A fill amount of 0 adds no triangles, and a part left without indices is taken out again.
    if (part.Indices.empty()) mesh.RemoveLastPart();
}

void Image::Simple(const UiRect& rect, UiMesh::Part& part, const glm::vec4& color) const {
    part.AddQuad(rect.Min, rect.Max(), UvAt({0, 0}), UvAt({1, 1}), color);
}

void Image::Sliced(const UiRect& rect, UiMesh::Part& part, const glm::vec4& color) const {
    if (!m_Sprite || !m_Sprite->HasBorder()) {
        Simple(rect, part, color);
        return;
    }
    const glm::vec4 border = m_Sprite->Border * m_BorderScale; // left, bottom, right, top
    // Too small for both borders: shrink them in proportion so they meet.
    const float sx = border.x + border.z > rect.Size.x ? rect.Size.x / (border.x + border.z) : 1.0f;
    const float sy = border.y + border.w > rect.Size.y ? rect.Size.y / (border.y + border.w) : 1.0f;
    const glm::vec2 lo = rect.Min;
    const glm::vec2 hi = rect.Max();
    // With left and right borders of 40 on a rect 60 wide, sx is 0.75: each shrinks to 30 and the
    // two inner columns meet at the same x.
    const float xs[4] = {lo.x, lo.x + border.x * sx, hi.x - border.z * sx, hi.x};
    const float ys[4] = {lo.y, lo.y + border.y * sy, hi.y - border.w * sy, hi.y};
    const glm::vec2 size(m_Sprite->Size);
    // The cuts in the picture use the unscaled border, so m_BorderScale changes how large the
    // corners are drawn, not which pixels they show.
    const float us[4] = {0.0f, m_Sprite->Border.x / size.x, 1.0f - m_Sprite->Border.z / size.x, 1.0f};
    const float vs[4] = {0.0f, m_Sprite->Border.y / size.y, 1.0f - m_Sprite->Border.w / size.y, 1.0f};
    // The part may already hold vertices, so indices count from here.
    const auto base = static_cast<uint32_t>(part.Vertices.size());
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            part.Vertices.push_back({{xs[col], ys[row], 0.0f}, UvAt({us[col], vs[row]}), color});
    for (uint32_t row = 0; row < 3; ++row) {
        for (uint32_t col = 0; col < 3; ++col) {
            // Rows are 4 vertices apart: a + 1 is the next column, a + 4 the next row, a + 5 the
            // opposite corner.
            const uint32_t a = base + row * 4 + col;
            part.Indices.insert(part.Indices.end(), {a, a + 1, a + 5, a, a + 5, a + 4});
        }
    }
}

void Image::Linear(const UiRect& rect, UiMesh::Part& part, const glm::vec4& color) const {
    if (m_FillAmount <= 0.0f) return;
    // The same fractions cut the rect and the sprite, so the picture is cropped, not squeezed:
    // 0.25 from the right keeps x from 0.75 to 1.
    glm::vec2 from(0.0f), to(1.0f);
    if (m_FillMethod == FillMethod::Horizontal) {
        if (m_FillOrigin == Origin::Right) from.x = 1.0f - m_FillAmount;
        else to.x = m_FillAmount;
    } else {
        if (m_FillOrigin == Origin::Top) from.y = 1.0f - m_FillAmount;
        else to.y = m_FillAmount;
    }
    part.AddQuad(rect.Min + rect.Size * from, rect.Min + rect.Size * to, UvAt(from), UvAt(to), color);
}

void Image::Radial(const UiRect& rect, UiMesh::Part& part, const glm::vec4& color) const {
    if (m_FillAmount <= 0.0f) return;
    const double start = StartAngle(m_FillOrigin);
    const double sweep = 360.0 * m_FillAmount;
    const double direction = m_FillClockwise ? -1.0 : 1.0;
    // Angles in the square the rect maps to, so the corners sit at 45 + 90k degrees.
    std::vector<glm::vec2> rim;
    rim.push_back(SquarePoint(start));
    // Every origin is the middle of an edge, so corners come 45 degrees on, then every 90.
    for (double t = 45.0; t < sweep - 1e-9; t += 90.0) rim.push_back(SquarePoint(start + direction * t));
    // A quarter clockwise from Top gives the rim (0, 1), (1, 1), (1, 0). At 0.125 the sweep ends
    // right on the corner, which the strict test above leaves to this line, so it is not added
    // twice.
    rim.push_back(SquarePoint(start + direction * sweep));

    const glm::vec2 center = rect.Center();
    const glm::vec2 half = rect.Size * 0.5f;
    const auto vertex = [&](glm::vec2 n) {
        const glm::vec2 fraction = (n + 1.0f) * 0.5f;
        return UiVertex{{center + n * half, 0.0f}, UvAt(fraction), color};
    };
    const UiVertex middle = vertex({0.0f, 0.0f});
    // Each pair of neighbouring rim points makes one triangle with the centre; a full sweep has 6
    // points and 5 triangles.
    for (size_t i = 0; i + 1 < rim.size(); ++i) {
        // Counter-clockwise winding either way round.
        if (m_FillClockwise) part.AddTriangle(middle, vertex(rim[i + 1]), vertex(rim[i]));
        else part.AddTriangle(middle, vertex(rim[i]), vertex(rim[i + 1]));
    }
}

} // namespace engine
