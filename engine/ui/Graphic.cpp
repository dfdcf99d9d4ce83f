/*
 * Feeds a drawable's PopulateMesh the rect of the RectTransform beside it, or a default UiRect
 * when there is none, and returns the filled mesh.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Awake() { RectTransform::Of(GetGameObject()); }

RectTransform* Graphic::GetRectTransform() const { return GetGameObject().GetComponent<RectTransform>(); }

UiMesh Graphic::BuildMesh() const {
    UiMesh mesh;
    const RectTransform* rt = GetRectTransform();
    PopulateMesh(rt ? rt->Rect() : UiRect{}, mesh);
    return mesh;
}

} // namespace engine
