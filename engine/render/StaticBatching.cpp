#include "engine/render/StaticBatching.h"

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Wind.h"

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
    const Material* Source; // the parts' shared material; null for merged colours
    MaterialFlag Flags;     // what merged colours have in common
    float Emission;
    bool CastShadows;
    bool Wind;
    std::shared_ptr<Material> Look; // what the batch draws with
    std::vector<Part> Parts;
};

bool Merges(const Material& material, const StaticBatching::Options& options) {
    return options.MergeColors && !material.IsTransparent();
}

} // namespace

int StaticBatching::Combine(const std::vector<GameObject*>& objects, GameObject& root) {
    return Combine(objects, root, Options{});
}

int StaticBatching::Combine(const std::vector<GameObject*>& objects, GameObject& root, const Options& options) {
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
            const bool wind = renderer->Sways();
            const bool merges = Merges(*material, options);
            const Material* source = merges ? nullptr : material.get();
            Group* group = nullptr;
            for (Group& g : groups) {
                if (g.CastShadows != renderer->m_CastShadows || g.Wind != wind || g.Source != source) continue;
                // Materials that draw alike once their colour moves into the vertices.
                if (!merges || (g.Flags == material->Flags() && g.Emission == material->Emission())) group = &g;
            }
            if (!group) {
                std::shared_ptr<Material> look = material;
                if (merges) {
                    // White, so the vertex colours (which now hold each part's colour) show as they are.
                    look = Material::Create("Merged", glm::vec4(1.0f), material->Flags());
                    look->SetEmission(material->Emission());
                }
                if (wind) {
                    if (!merges) look = material->Clone(); // the shared one stays still elsewhere
                    look->SetFlag(MaterialFlag::Wind, true);
                }
                group = &groups.emplace_back(Group{source, material->Flags(), material->Emission(),
                                                   renderer->m_CastShadows, wind, std::move(look), {}});
            }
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
        name << "Batch " << group.Look->Name() << (group.Wind ? " (wind)" : "")
             << (group.CastShadows ? "" : " (no shadows)");
        // What each part put in, kept (its mesh is shared anyway), so the batch
        // can be made again after a renderer let its data go: the sources may
        // have moved since, and the batch must not.
        struct Piece {
            std::shared_ptr<const Mesh> Source;
            size_t SubMesh;
            glm::mat4 Transform;
            glm::vec4 Tint;
        };
        std::vector<Piece> pieces;
        pieces.reserve(group.Parts.size());
        for (const Part& part : group.Parts)
            pieces.push_back({part.Renderer->m_Mesh, part.SubMesh, toRoot * part.Renderer->GetTransform().LocalToWorld(),
                              group.Source ? glm::vec4(1.0f) : part.Renderer->MaterialFor(part.SubMesh)->Color()});
        auto build = [pieces = std::move(pieces)](Mesh& into) {
            for (const Piece& piece : pieces) into.AppendSubMesh(*piece.Source, piece.SubMesh, piece.Transform, piece.Tint);
        };
        auto mesh = std::make_shared<Mesh>(name.str());
        build(*mesh);
        mesh->SetRebuild(std::move(build));
        GameObject& batch = engine.CreateObject(name.str(), &root.GetTransform());
        auto& renderer = batch.AddComponent<MeshRenderer>(std::move(mesh), group.Look);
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
