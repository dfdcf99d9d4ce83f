#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/UiRect.h"

#include <glm/glm.hpp>

namespace engine {

class RectTransform;

// Something an interface tree draws in its rect: it gives its geometry and
// may be a raycast target (what touches land on). Its colour multiplies a
// tint that transitions set (a button's pressed shade), so either can change
// without losing the other.
class Graphic : public Component {
public:
    const glm::vec4& Color() const { return m_Color; }
    void SetColor(const glm::vec4& color) { m_Color = color; }
    float Alpha() const { return m_Color.a; }
    void SetAlpha(float alpha) { m_Color.a = alpha; }
    const glm::vec4& Tint() const { return m_Tint; }
    void SetTint(const glm::vec4& tint) { m_Tint = tint; }
    // Colour as the vertices carry it.
    glm::vec4 DrawColor() const { return m_Color * m_Tint; }

    bool RaycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool target) { m_RaycastTarget = target; }

    RectTransform* GetRectTransform() const;

    // Triangles in the rect's own space (the rect the canvas placed it in).
    virtual void PopulateMesh(const UiRect& rect, UiMesh& mesh) const = 0;
    // The same, for the graphic's current rect.
    UiMesh BuildMesh() const;

protected:
    Graphic() = default;
    void Awake() override;

private:
    glm::vec4 m_Color{1.0f};
    glm::vec4 m_Tint{1.0f};
    bool m_RaycastTarget = true;
};

} // namespace engine
