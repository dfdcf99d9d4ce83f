#pragma once

#include "engine/ui/Graphic.h"

#include <memory>
#include <string_view>

namespace engine {

class SpriteAtlas;
struct Sprite;

// A sprite (or a plain colour) drawn in the rect. Simple stretches the
// sprite over the rect; Sliced keeps the sprite's 9-slice borders at their
// size and stretches the middle (borders shrink evenly when the rect is too
// small for them); Filled shows FillAmount of it, horizontally, vertically
// or as a radial sweep from FillOrigin (the countdown ring).
class Image final : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal fills use Left/Right, vertical Bottom/Top; a radial sweep
    // starts at the middle of that edge.
    enum class Origin { Bottom, Right, Top, Left };

    // By name from an atlas (the interface's own when none is given); false,
    // logged, and the sprite cleared, when it has no such sprite.
    bool SetSprite(std::string_view name);
    bool SetSprite(std::shared_ptr<const SpriteAtlas> atlas, std::string_view name);
    void ClearSprite();
    const Sprite* GetSprite() const { return m_Sprite; }
    // Counts the sprite's settings: what follows the picture asks whether it
    // was set again, without comparing names every frame.
    uint64_t SpriteChanges() const { return m_SpriteChanges; }

    Type GetType() const { return m_Type; }
    void SetType(Type type) { m_Type = type; }
    FillMethod GetFillMethod() const { return m_FillMethod; }
    void SetFillMethod(FillMethod method) { m_FillMethod = method; }
    Origin FillOrigin() const { return m_FillOrigin; }
    void SetFillOrigin(Origin origin) { m_FillOrigin = origin; }
    float FillAmount() const { return m_FillAmount; }
    void SetFillAmount(float amount);
    bool FillClockwise() const { return m_FillClockwise; }
    void SetFillClockwise(bool clockwise) { m_FillClockwise = clockwise; }
    // Canvas units per sprite pixel for sliced borders.
    float BorderScale() const { return m_BorderScale; }
    void SetBorderScale(float scale) { m_BorderScale = scale > 0 ? scale : 1; }

    void PopulateMesh(const UiRect& rect, UiMesh& mesh) const override;

private:
    void Simple(const UiRect& rect, UiMesh::Part& part, const glm::vec4& color) const;
    void Sliced(const UiRect& rect, UiMesh::Part& part, const glm::vec4& color) const;
    void Linear(const UiRect& rect, UiMesh::Part& part, const glm::vec4& color) const;
    void Radial(const UiRect& rect, UiMesh::Part& part, const glm::vec4& color) const;
    glm::vec2 UvAt(glm::vec2 fraction) const;

    std::shared_ptr<const SpriteAtlas> m_Atlas; // keeps m_Sprite alive
    const Sprite* m_Sprite = nullptr;
    uint64_t m_SpriteChanges = 0;
    Type m_Type = Type::Simple;
    FillMethod m_FillMethod = FillMethod::Radial360;
    Origin m_FillOrigin = Origin::Top;
    float m_FillAmount = 1.0f;
    bool m_FillClockwise = true;
    float m_BorderScale = 1.0f;
};

} // namespace engine
