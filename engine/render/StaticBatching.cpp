#include "engine/render/StaticBatching.h"

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"

#include <memory>
#include <sstream>
#include <unordered_set>

namespace engine {

namespace {

struct Part {
    const MeshRenderer* Renderer;
    size_t SubMesh;
};

struct Group {
    std::shared_ptr<Material> Shared;
    bool CastShadows;
    std::vector<Part> Parts;
};

} // namespace

int StaticBatching::Combine(const std::vector<GameObject*>& objects, GameObject& root) {
    std::vector<MeshRenderer*> renderers;
    std::unordered_set<const MeshRenderer*> seen; // an object and its child may both be listed
    for (GameObject* object : objects) {
        if (!object || object->IsDestroying() || !object->ActiveInHierarchy()) continue;
        for (MeshRenderer* renderer : object->GetComponentsInChildren<MeshRenderer>(false)) {
            if (!renderer->Enabled() || renderer->m_Batched || renderer->m_CombinedBatch) continue;
            if (!renderer->m_Mesh || renderer->m_Mesh->TriangleCount() == 0) continue;
            if (seen.insert(renderer).second) renderers.push_back(renderer);
        }
    }

    // Groups in order of first use, so the same scene always batches the same way.
    std::vector<Group> groups;
    std::vector<MeshRenderer*> merged;
    for (MeshRenderer* renderer : renderers) {
        bool used = false;
        for (size_t sub = 0; sub < renderer->m_Mesh->SubMeshCount(); ++sub) {
            const std::shared_ptr<Material>& material = renderer->MaterialFor(sub);
            if (!material || renderer->m_Mesh->SubMeshIndices(sub).empty()) continue; // not drawn now either
            Group* group = nullptr;
            for (Group& g : groups)
                if (g.Shared == material && g.CastShadows == renderer->m_CastShadows) group = &g;
            if (!group) group = &groups.emplace_back(Group{material, renderer->m_CastShadows, {}});
            group->Parts.push_back(Part{renderer, sub});
            used = true;
        }
        if (used) merged.push_back(renderer);
    }
    if (groups.empty()) return 0;

    const glm::mat4 toRoot = root.GetTransform().WorldToLocal();
    Engine& engine = root.GetEngine();
    for (const Group& group : groups) {
        std::ostringstream name;
        name << "Batch " << group.Shared->Name() << (group.CastShadows ? "" : " (no shadows)");
        auto mesh = std::make_shared<Mesh>(name.str());
        for (const Part& part : group.Parts)
            mesh->AppendSubMesh(*part.Renderer->m_Mesh, part.SubMesh,
                                toRoot * part.Renderer->GetTransform().LocalToWorld());
        GameObject& batch = engine.CreateObject(name.str(), &root.GetTransform());
        auto& renderer = batch.AddComponent<MeshRenderer>(std::move(mesh), group.Shared);
        renderer.m_CastShadows = group.CastShadows;
        renderer.m_CombinedBatch = true;
    }
    for (MeshRenderer* renderer : merged) renderer->m_Batched = true;
    return static_cast<int>(groups.size());
}

int StaticBatching::BatchCount(const GameObject& root) {
    int count = 0;
    for (const MeshRenderer* renderer : root.GetComponentsInChildren<MeshRenderer>(true))
        if (renderer->m_CombinedBatch) ++count;
    return count;
}

} // namespace engine
