/*
 * Turns the scene's enabled components into one frame's draw list. Build clears the list, collects
 * what may be drawn and settles the sky; with a camera it then adds meshes, ribbons and particles,
 * and the interface comes last, camera or not. The order matters: AddMeshes reads the shadow
 * region and the posed matrices, and the sun's matrix needs the caster height AddMeshes finds. The
 * member vectors are scratch space kept to save allocations, but the sort order and the loose
 * meshes also carry over from frame to frame.
 */
#include "engine/render/gl/DrawListBuilder.h"

#include "engine/core/Engine.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/Wind.h"
#include "engine/ui/Canvas.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <typeinfo>

namespace engine {

namespace {

// A part drawn this few times a frame (a character's two legs) is merged
// with the loose parts rather than instanced.
constexpr size_t LooseCopies = 4;

// Scale applies first, then rotation, then translation. PoseNode builds the matrix from these
// parts so that it can add a limb's turn before the parent's matrix is applied.
glm::mat4 LocalMatrix(const Transform& t) {
    return glm::translate(glm::mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
           glm::scale(glm::mat4(1.0f), t.LocalScale());
}

// Overhead the sky is a deeper, bluer shade of the horizon's colour.
glm::vec3 ZenithOf(const glm::vec3& horizon) {
    return glm::clamp(horizon * glm::vec3(0.70f, 0.82f, 0.98f) + glm::vec3(0.0f, 0.0f, 0.03f), 0.0f, 1.0f);
}

// Height is left out on purpose: when casters are tested the region still ends at ground level,
// and its real top is worked out from the casters that pass. Boxes that only touch count as
// overlapping.
bool OverlapsXZ(const Aabb& a, const Aabb& b) {
    return a.Min.x <= b.Max.x && a.Max.x >= b.Min.x && a.Min.z <= b.Max.z && a.Max.z >= b.Min.z;
}

} // namespace

void DrawListBuilder::Build(const Engine& engine, glm::vec2 screenSize, DrawList& out) {
    out.Clear();
    // At least one pixel each way, so a window of size zero still gives a size that can be divided
    // by.
    out.Camera.ScreenSize = glm::max(screenSize, glm::vec2(1.0f));
    m_Seconds = engine.GetTime().Now();
    Collect(engine);

    out.Seconds = static_cast<float>(m_Seconds);
    const Camera* camera = Camera::Main();
    if (const RenderSettings* settings = RenderSettings::Find(engine)) {
        SetSky(*settings, camera, out);
    } else {
        // With no settings in the scene the camera's clear colour serves as horizon and fog
        // colour; with no camera either, the defaults set by Clear stay.
        if (camera) {
            out.Sky.SkyHorizon = glm::vec3(camera->ClearColor());
            out.Sky.FogColor = out.Sky.SkyHorizon;
        }
        out.Sky.SkyZenith = ZenithOf(out.Sky.SkyHorizon);
    }
    out.ClearColor = glm::vec4(out.Sky.SkyHorizon, 1.0f);

    if (camera) {
        out.HasCamera = true;
        const Transform& t = camera->GetTransform();
        out.Camera.ViewMatrix = camera->ViewMatrix();
        out.Camera.Projection = camera->ProjectionMatrix();
        out.Camera.ViewProjection = out.Camera.Projection * out.Camera.ViewMatrix;
        out.Camera.Position = t.Position();
        out.Camera.Right = t.Right();
        out.Camera.Up = t.Up();
        out.Camera.Forward = t.Forward();

        if (const Light* light = Light::Main()) {
            out.Light.Present = true;
            out.Light.Direction = light->Direction();
            out.Light.Color = light->Color() * light->Intensity();
            out.Light.Shadows = light->Shadows();
            out.Light.ShadowStrength = light->ShadowStrength();
            out.Light.ShadowBias = light->ShadowBias();
        }
        FindShadowRegion(*camera, out);
        PoseRigs();
        AddMeshes(out);
        if (out.Light.Present && out.Light.Shadows) {
            // The box gets its height only now that AddMeshes has found the tallest caster. With
            // no casters m_CasterTop is still the region's bottom, -0.25, and the top becomes
            // 0.25, so the box does not go flat. The sun's matrix has to be made from the finished
            // box.
            out.ShadowRegion.Max.y = std::max(m_CasterTop, out.ShadowRegion.Min.y + 0.5f);
            out.Light.ShadowViewProjection = Light::Main()->ShadowViewProjection(out.ShadowRegion);
        }

        // Lines and trails share one batch, and particles get another after it. The index count
        // before and after tells whether anything was added, so an empty batch is not stored.
        const size_t ribbonStart = out.EffectIndices.size();
        for (const LineRenderer* line : m_Lines) AddLine(*line, out);
        for (const TrailRenderer* trail : m_Trails) AddTrail(*trail, out);
        if (out.EffectIndices.size() > ribbonStart)
            out.Effects.push_back({DrawList::EffectKind::Ribbon, static_cast<uint32_t>(ribbonStart),
                                   static_cast<uint32_t>(out.EffectIndices.size() - ribbonStart)});
        const size_t particleStart = out.EffectIndices.size();
        for (const ParticleSystem* system : m_Particles) AddParticles(*system, out);
        if (out.EffectIndices.size() > particleStart)
            out.Effects.push_back({DrawList::EffectKind::Particle, static_cast<uint32_t>(particleStart),
                                   static_cast<uint32_t>(out.EffectIndices.size() - particleStart)});
    }
    AddInterface(out);
}

// Fills the sky in layers: the settings' values first, then whatever the sky material overrides.
// The camera's world y counts as its height above the ground. For the dip, a camera 5 up with fog
// ending at 10 gets asin(0.5), about 0.52 radians; a camera at or below the ground, or as high as
// the fog's end, gets none.
void DrawListBuilder::SetSky(const RenderSettings& settings, const Camera* camera, DrawList& out) {
    DrawList::Environment& sky = out.Sky;
    sky.AmbientSky = settings.AmbientSky();
    sky.AmbientEquator = settings.AmbientEquator();
    sky.AmbientGround = settings.AmbientGround();
    sky.Fog = settings.FogEnabled();
    sky.FogColor = settings.FogColor();
    const float height = camera ? camera->GetTransform().Position().y : 1.0f;
    const glm::vec2 fog = settings.FogDistances(height);
    sky.FogStart = fog.x;
    sky.FogEnd = fog.y;
    // Without fog nothing has to blend into the fog colour, so the camera's clear colour becomes
    // the horizon.
    sky.SkyHorizon = settings.FogEnabled() || !camera ? settings.FogColor() : glm::vec3(camera->ClearColor());
    sky.SkyZenith = ZenithOf(sky.SkyHorizon);
    // Past the fog's end the ground is gone: the dome stands there, so a
    // camera above the ground sees its horizon that much below eye level.
    if (sky.Fog && camera && height > 0.0f && sky.FogEnd > height)
        sky.SkyHorizonDip = std::asin(std::clamp(height / sky.FogEnd, 0.0f, 1.0f));
    if (const Material* dome = settings.Skybox().get()) {
        const float degrees = dome->GetFloat(RenderSettings::SkyRotation);
        // Whole turns are dropped before the conversion: 750 degrees becomes 30.
        sky.SkyRotation = glm::radians(std::fmod(degrees, 360.0f));
        sky.SkyClouds = std::clamp(dome->GetFloat(RenderSettings::SkyClouds), 0.0f, 1.0f);
        sky.CloudColor = glm::vec3(dome->GetVector(RenderSettings::SkyCloudColor, glm::vec4(1.0f)));
        if (dome->HasProperty(RenderSettings::SkyHorizon)) {
            // The fog keeps the horizon's colour, or the ground's edge would show against it.
            sky.SkyHorizon = glm::vec3(dome->GetVector(RenderSettings::SkyHorizon));
            sky.FogColor = sky.SkyHorizon;
            sky.SkyZenith = ZenithOf(sky.SkyHorizon);
        }
        // Has to follow the horizon step, which works out a new zenith of its own: a zenith set on
        // the material wins over the derived one.
        if (dome->HasProperty(RenderSettings::SkyZenith)) sky.SkyZenith = glm::vec3(dome->GetVector(RenderSettings::SkyZenith));
    }
}

// Refills the lists with raw pointers, good only for the build that collects them. The order
// matters beyond this method: SortEntries ranks meshes and materials by where they first turn up.
// The casts rely on EnabledOf listing components of just the class it is asked for.
void DrawListBuilder::Collect(const Engine& engine) {
    m_Renderers.clear();
    m_Animators.clear();
    m_Particles.clear();
    m_Lines.clear();
    m_Trails.clear();
    // Each drawn class keeps a list of its enabled components, so a frame
    // looks only at those, not at every component of the scene.
    for (const Component* c : engine.EnabledOf<MeshRenderer>())
        if (const auto* renderer = static_cast<const MeshRenderer*>(c); renderer->ShouldDraw()) m_Renderers.push_back(renderer);
    // An animator without a controller is left out, so its parts are drawn from their plain
    // transforms.
    for (const Component* c : engine.EnabledOf<Animator>())
        if (const auto* animator = static_cast<const Animator*>(c); animator->IsActiveAndEnabled() && animator->Controller())
            m_Animators.push_back(animator);
    for (const Component* c : engine.EnabledOf<ParticleSystem>())
        if (const auto* system = static_cast<const ParticleSystem*>(c); system->IsActiveAndEnabled() && system->ParticleCount() > 0)
            m_Particles.push_back(system);
    for (const Component* c : engine.EnabledOf<LineRenderer>())
        if (const auto* line = static_cast<const LineRenderer*>(c); line->ShouldDraw()) m_Lines.push_back(line);
    for (const Component* c : engine.EnabledOf<TrailRenderer>())
        if (const auto* trail = static_cast<const TrailRenderer*>(c); trail->ShouldDraw()) m_Trails.push_back(trail);
}

// Works out world matrices for animated hierarchies without touching their transforms. m_Posed
// pairs each node with an index into m_PosedMatrices, not a pointer, because that vector may move
// as it grows. Sorting lets AddMeshes find a node by binary search. A node reached from two
// animators is listed twice; the lower index sorts first, so the pose written first is the one
// used.
void DrawListBuilder::PoseRigs() {
    m_Posed.clear();
    m_PosedMatrices.clear();
    const PoseTable& table = RigPose::Table();
    for (const Animator* animator : m_Animators) {
        const Transform& root = animator->GetTransform();
        // Something counts as carried when the hands node has at least one active child; a table
        // that names no hands skips the search.
        bool carrying = false;
        if (const Transform* hands = table.Hands.empty() ? nullptr : root.Find(table.Hands))
            for (const Transform* held : hands->Children())
                if (held->GetGameObject().ActiveInHierarchy()) carrying = true;
        const RigPose::Pose pose = RigPose::Evaluate(table, *animator, carrying);
        // The pose's root matrix stands on the right, so it moves the figure in the root's own
        // space and turns along with it.
        PoseNode(table, root, root.LocalToWorld() * RigPose::RootMatrix(pose), pose);
    }
    std::sort(m_Posed.begin(), m_Posed.end());
}

// Stores this node's matrix, then goes down through its children, passing on the posed matrix so
// that whatever hangs from a limb follows it. Children that are no limb keep their own local
// matrix.
void DrawListBuilder::PoseNode(const PoseTable& table, const Transform& node, const glm::mat4& world,
                               const RigPose::Pose& pose) {
    m_Posed.emplace_back(&node, m_PosedMatrices.size());
    m_PosedMatrices.push_back(world);
    for (const Transform* child : node.Children()) {
        glm::mat4 local = LocalMatrix(*child);
        const RigPose::Limb limb = RigPose::LimbOf(table, child->GetGameObject().Name());
        // Multiplied on the right, the limb's turn is about the child's own origin, not the
        // parent's.
        if (limb != RigPose::Limb::None) local = local * glm::mat4_cast(RigPose::LimbRotation(pose, limb));
        PoseNode(table, *child, world * local, pose);
    }
}

// Picks a matrix for each renderer, drops what is out of sight and splits the rest: see-through
// parts become batches at once, opaque ones become entries. The entries are then sorted, gathered
// into instanced batches or merged as loose parts, and the shadow batches are read off the
// finished opaque list.
void DrawListBuilder::AddMeshes(DrawList& out) {
    m_Entries.clear();
    m_Swayed.clear();
    m_Swayed.reserve(m_Renderers.size()); // entries point into it: it must not move
    m_CasterTop = out.ShadowRegion.Min.y;
    const bool shadows = out.Light.Present && out.Light.Shadows;
    const Frustum view = Frustum::FromViewProjection(out.Camera.ViewProjection);
    for (const MeshRenderer* renderer : m_Renderers) {
        const glm::mat4* matrix = &renderer->GetTransform().LocalToWorld();
        // A posed matrix takes the place of the transform's own; renderers outside any animated
        // hierarchy keep the latter.
        if (!m_Posed.empty()) {
            const Transform* own = &renderer->GetTransform();
            auto posed = std::lower_bound(m_Posed.begin(), m_Posed.end(), own,
                                          [](const auto& entry, const Transform* t) { return std::less<>()(entry.first, t); });
            if (posed != m_Posed.end() && posed->first == own) matrix = &m_PosedMatrices[posed->second];
        }
        // The sway goes on top of the pose, and the bounds below are taken from the final matrix,
        // so culling sees the part where it will be drawn.
        if (renderer->Sways()) {
            m_Swayed.push_back(Wind::Swayed(*matrix, m_Seconds));
            matrix = &m_Swayed.back();
        }
        const Mesh& mesh = *renderer->GetMesh();
        const Aabb bounds = mesh.Bounds().Transformed(*matrix);
        const bool casts = shadows && renderer->CastShadows() && OverlapsXZ(bounds, out.ShadowRegion);
        // Out of sight and casting nothing into sight (a character waiting
        // off stage, far scenery): not drawn at all.
        if (!casts && !view.Intersects(bounds)) continue;
        if (casts) m_CasterTop = std::max(m_CasterTop, bounds.Max.y);
        for (size_t sub = 0; sub < mesh.SubMeshCount(); ++sub) {
            const Material* material = renderer->MaterialFor(sub).get();
            if (!material || mesh.SubMeshes()[sub].IndexCount == 0) continue;
            if (material->IsTransparent()) {
                // See-through parts get a draw each, since they are ordered by depth and not
                // grouped by mesh. Their matrices go into Instances during this first pass, before
                // those of the opaque parts, so they cannot break up the run of an opaque batch.
                DrawList::MeshBatch batch;
                batch.Source = renderer->GetMesh();
                batch.SubMesh = static_cast<uint32_t>(sub);
                batch.Color = material->Color();
                batch.Emission = material->Emission();
                batch.Flags = material->Flags();
                batch.CastShadows = false; // see-through parts cast no shadow
                batch.FirstInstance = static_cast<uint32_t>(out.Instances.size());
                batch.InstanceCount = 1;
                // Depth is measured to the centre of the part's whole mesh, not to its nearest
                // point.
                const glm::vec3 center(*matrix * glm::vec4(mesh.Bounds().Center(), 1.0f));
                batch.Depth = glm::length(center - out.Camera.Position);
                out.Instances.push_back(*matrix);
                out.Transparent.push_back(std::move(batch));
                continue;
            }
            m_Entries.push_back(Entry{&mesh, renderer, material, matrix, static_cast<uint32_t>(sub),
                                      renderer->CastShadows()});
        }
    }

    // Must come before the loop below: m_Loose and `previous` hold pointers into m_Entries, and
    // sorting swaps that vector for another.
    SortEntries();
    m_Loose.clear();
    const Entry* previous = nullptr;
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        const Entry& entry = m_Entries[i];
        auto same = [](const Entry& a, const Entry& b) {
            return a.MeshKey == b.MeshKey && a.SubMesh == b.SubMesh && a.MaterialKey == b.MaterialKey &&
                   a.CastShadows == b.CastShadows;
        };
        const bool joins = previous && same(*previous, entry);
        if (!joins && m_Options.MergeLooseParts) {
            // Counts equal entries from here but stops at one more than LooseCopies, which is
            // enough to decide. A run of 3 ends at 3 and may go loose; a run of 7 stops at 5 and
            // is instanced.
            size_t end = i + 1;
            while (end < m_Entries.size() && end - i <= LooseCopies && same(entry, m_Entries[end])) ++end;
            // The limit is on the vertices of the whole run, counted from the full mesh even when
            // only one part of it is drawn: 3 copies of a 100-vertex mesh count as 300.
            if (end - i <= LooseCopies && entry.MeshKey->VertexCount() * (end - i) <= m_Options.LoosePartVertices) {
                for (; i < end; ++i) m_Loose.push_back(&m_Entries[i]);
                // The outer loop adds one again, so this lands on the first entry after the run.
                // Clearing `previous` makes that entry start afresh, as the loose ones have no
                // batch in Opaque to join.
                --i;
                previous = nullptr;
                continue;
            }
        }
        if (!joins) {
            DrawList::MeshBatch batch;
            batch.Source = entry.Renderer->GetMesh();
            batch.SubMesh = entry.SubMesh;
            batch.Color = entry.MaterialKey->Color();
            batch.Emission = entry.MaterialKey->Emission();
            batch.Flags = entry.MaterialKey->Flags();
            batch.CastShadows = entry.CastShadows;
            batch.FirstInstance = static_cast<uint32_t>(out.Instances.size());
            out.Opaque.push_back(std::move(batch));
        }
        // Equal entries stand next to each other after the sort, so their matrices land in one
        // unbroken run starting at the batch's FirstInstance.
        out.Instances.push_back(*entry.Matrix);
        ++out.Opaque.back().InstanceCount;
        previous = &entry;
    }
    // Comes before the shadow pass so that the merged parts cast shadows too.
    MergeLoose(out);

    if (shadows) {
        for (const DrawList::MeshBatch& batch : out.Opaque) {
            if (!batch.CastShadows) continue;
            DrawList::ShadowBatch* last = out.ShadowCasters.empty() ? nullptr : &out.ShadowCasters.back();
            const bool wind = (batch.Flags & MaterialFlag::Wind) == MaterialFlag::Wind;
            // Batches that differ only in material become one shadow draw when their instances
            // adjoin: one covering 10 to 12 and the next 13 to 17 give a single draw of 8 from 10.
            // A batch in between that casts no shadow leaves a gap, which starts a new draw and
            // keeps its instances out.
            if (last && last->Source == batch.Source && last->SubMesh == batch.SubMesh && last->Wind == wind &&
                last->FirstInstance + last->InstanceCount == batch.FirstInstance) {
                last->InstanceCount += batch.InstanceCount;
                continue;
            }
            out.ShadowCasters.push_back(
                {batch.Source, batch.SubMesh, batch.FirstInstance, batch.InstanceCount, wind});
        }
    }

    // Farthest first, so nearer parts blend over those behind; parts at equal depth keep the order
    // they were collected in.
    std::stable_sort(out.Transparent.begin(), out.Transparent.end(),
                     [](const DrawList::MeshBatch& a, const DrawList::MeshBatch& b) { return a.Depth > b.Depth; });
}

// Gives each entry the index of the first entry with the same key: keys B, A, B, C get ranks 0, 1,
// 0, 3. Addresses serve only to bring equal keys together and do not affect the ranks, which may
// have gaps since only their order counts.
template <class Key> void DrawListBuilder::RankFirstSeen(Key Entry::*key, std::vector<uint32_t>& rank) {
    const size_t count = m_Entries.size();
    m_Ranking.resize(count);
    for (size_t i = 0; i < count; ++i) m_Ranking[i] = {m_Entries[i].*key, static_cast<uint32_t>(i)};
    // Equal keys together, each run in collection order: its first is the rank.
    std::sort(m_Ranking.begin(), m_Ranking.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return std::less<const void*>()(a.first, b.first);
        return a.second < b.second;
    });
    rank.resize(count);
    for (size_t i = 0; i < count;) {
        size_t end = i;
        const uint32_t first = m_Ranking[i].second;
        for (; end < count && m_Ranking[end].first == m_Ranking[i].first; ++end) rank[m_Ranking[end].second] = first;
        i = end;
    }
}

void DrawListBuilder::SortEntries() {
    // By mesh, part, material and shadow, so that equal ones stand together
    // as one batch; equals keep the order they were collected in. Meshes and
    // materials go by where each is first collected, so the batches come in
    // the same order every run (where depths tie, the picture depends on it).
    const size_t count = m_Entries.size();
    // Compares what decides the order and leaves the matrices out, as they may change while the
    // order stays right. The pointers kept from last frame are compared but not followed, so they
    // may belong to objects that are gone.
    auto sameParts = [](const Entry& a, const Entry& b) {
        return a.MeshKey == b.MeshKey && a.Renderer == b.Renderer && a.MaterialKey == b.MaterialKey &&
               a.SubMesh == b.SubMesh && a.CastShadows == b.CastShadows;
    };
    // Has to look at m_Entries before the swap below, while it is still in collection order. When
    // nothing changed, the m_SortOrder of the earlier frame is used again and no sorting is done.
    const bool asLastFrame = m_LastCollected.size() == count &&
                             std::equal(m_Entries.begin(), m_Entries.end(), m_LastCollected.begin(), sameParts);
    if (!asLastFrame) {
        m_LastCollected.assign(m_Entries.begin(), m_Entries.end());
        RankFirstSeen(&Entry::MeshKey, m_MeshRank);
        RankFirstSeen(&Entry::MaterialKey, m_MaterialRank);
        m_SortOrder.resize(count);
        for (size_t i = 0; i < count; ++i) m_SortOrder[i] = static_cast<uint32_t>(i);
        std::sort(m_SortOrder.begin(), m_SortOrder.end(), [this](uint32_t ia, uint32_t ib) {
            const Entry& a = m_Entries[ia];
            const Entry& b = m_Entries[ib];
            if (m_MeshRank[ia] != m_MeshRank[ib]) return m_MeshRank[ia] < m_MeshRank[ib];
            if (a.SubMesh != b.SubMesh) return a.SubMesh < b.SubMesh;
            if (m_MaterialRank[ia] != m_MaterialRank[ib]) return m_MaterialRank[ia] < m_MaterialRank[ib];
            if (a.CastShadows != b.CastShadows) return a.CastShadows < b.CastShadows;
            // The index settles ties, which keeps equal entries in collection order although
            // std::sort alone does not promise that.
            return ia < ib;
        });
    }
    m_Sorted.resize(count);
    // The order is kept as indices, so a reused order still picks up this frame's entries with
    // their new matrices. Swapping keeps both buffers' memory for the next frame.
    for (size_t i = 0; i < count; ++i) m_Sorted[i] = m_Entries[m_SortOrder[i]];
    m_Entries.swap(m_Sorted);
}

// Bakes the loose parts into a few world-space meshes, one for each mix of flags, emission and
// shadow casting; colour does not split them, since it goes into the vertices. The meshes are kept
// between frames and emptied here, and draw lists share them, so a list has to be used before this
// builder runs again.
void DrawListBuilder::MergeLoose(DrawList& out) {
    for (LooseMesh& loose : m_LooseMeshes) loose.Merged->Clear();
    for (const Entry* entry : m_Loose) {
        const Material& material = *entry->MaterialKey;
        LooseMesh* target = nullptr;
        for (LooseMesh& loose : m_LooseMeshes)
            if (loose.Flags == material.Flags() && loose.Emission == material.Emission() &&
                loose.CastShadows == entry->CastShadows)
                target = &loose;
        if (!target) {
            target = &m_LooseMeshes.emplace_back(LooseMesh{material.Flags(), material.Emission(), entry->CastShadows,
                                                           std::make_shared<Mesh>("Loose parts")});
        }
        target->Merged->AppendSubMesh(*entry->MeshKey, entry->SubMesh, *entry->Matrix, material.Color());
    }
    for (const LooseMesh& loose : m_LooseMeshes) {
        // A mix seen in an earlier frame but not in this one keeps its empty mesh and costs no
        // draw.
        if (loose.Merged->TriangleCount() == 0) continue;
        DrawList::MeshBatch batch;
        batch.Source = loose.Merged;
        batch.SubMesh = 0;
        batch.Color = glm::vec4(1.0f); // the colours are in the vertices
        batch.Emission = loose.Emission;
        batch.Flags = loose.Flags;
        batch.CastShadows = loose.CastShadows;
        batch.FirstInstance = static_cast<uint32_t>(out.Instances.size());
        batch.InstanceCount = 1;
        out.Instances.push_back(glm::mat4(1.0f)); // already in world space
        out.Opaque.push_back(std::move(batch));
    }
}

void DrawListBuilder::FindShadowRegion(const Camera& camera, DrawList& out) {
    // The shadow map covers the ground the camera sees, out to the shadow
    // distance: its texels go where the player looks.
    const glm::vec2 size = camera.ScreenSize();
    // The screen's four corners and the middle of its bottom edge; the region is the box around
    // where their rays end up on the ground.
    const glm::vec2 corners[] = {{0.0f, 0.0f}, {size.x, 0.0f}, {0.0f, size.y}, {size.x, size.y}, {size.x * 0.5f, 0.0f}};
    Aabb region = Aabb::Empty();
    const float reach = m_Options.ShadowDistance;
    for (const glm::vec2& corner : corners) {
        const Ray ray = camera.ScreenPointToRay(corner);
        const std::optional<float> hit = ray.IntersectPlane(glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        // A ray that misses the ground, or meets it beyond the reach, is cut off at the reach and
        // dropped straight down to y = 0. With a reach of 40, a hit at 25 is used as it is, while
        // one at 300 gives the point 40 along the ray. A view of the horizon therefore still
        // yields a bounded region.
        glm::vec3 point = ray.GetPoint(hit && *hit < reach ? *hit : reach);
        point.y = 0.0f;
        region.Encapsulate(point);
    }
    region.Min.y = -0.25f; // the ground's own top face sits at 0
    region.Max.y = 0.0f;
    out.ShadowRegion = region;
}

// Builds one quad per particle from the camera's right and up, so all of them face the same way.
// Particles with no size or no opacity add nothing.
void DrawListBuilder::AddParticles(const ParticleSystem& system, DrawList& out) {
    const glm::vec3 right = out.Camera.Right;
    const glm::vec3 up = out.Camera.Up;
    for (const ParticleSystem::Particle& particle : system.Particles()) {
        const glm::vec3 center = system.WorldPosition(particle);
        const float half = particle.Size * 0.5f;
        if (half <= 0.0f || particle.Color.a <= 0.0f) continue;
        const auto base = static_cast<uint32_t>(out.EffectVertices.size());
        const glm::vec3 r = right * half;
        const glm::vec3 u = up * half;
        out.EffectVertices.push_back({center - r - u, {-1.0f, -1.0f}, particle.Color});
        out.EffectVertices.push_back({center + r - u, {1.0f, -1.0f}, particle.Color});
        out.EffectVertices.push_back({center + r + u, {1.0f, 1.0f}, particle.Color});
        out.EffectVertices.push_back({center - r + u, {-1.0f, 1.0f}, particle.Color});
        // Two triangles sharing the diagonal from corner 0 to corner 2. With base 8 the indices
        // are 8, 9, 10 and 8, 10, 11.
        for (const uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) out.EffectIndices.push_back(base + i);
    }
}

// Lays a strip through the points, each giving two vertices set off sideways, at right angles to
// both the path and the line to the camera. That makes 2n vertices and 6(n - 1) indices. `widths`
// and `colors` must be as long as `points`, and a loop must end with a copy of its first point.
// Fewer than two points draw nothing.
void DrawListBuilder::AddRibbon(const std::vector<glm::vec3>& points, const std::vector<float>& widths,
                                const std::vector<glm::vec4>& colors, bool loop, DrawList& out) {
    const size_t n = points.size();
    if (n < 2) return;
    const auto base = static_cast<uint32_t>(out.EffectVertices.size());
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3& p = points[i];
        // In a loop the last point is the first one again, so the neighbour before the start is
        // points[n - 2], and the one after the end is points[1]. On an open ribbon an end point
        // stands in for its missing neighbour, and the tangent follows the one segment there.
        glm::vec3 prev = i > 0 ? points[i - 1] : (loop ? points[n - 2] : p);
        glm::vec3 next = i + 1 < n ? points[i + 1] : (loop ? points[1] : p);
        const glm::vec3 tangent = next - prev;
        glm::vec3 side = glm::cross(tangent, out.Camera.Position - p);
        const float length = glm::length(side);
        // A ribbon seen end-on has no side of its own; the camera's right is as good as any.
        side = length > 1e-6f ? side / length : out.Camera.Right;
        side *= widths[i] * 0.5f;
        const float v = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        out.EffectVertices.push_back({p - side, {v, -1.0f}, colors[i]});
        out.EffectVertices.push_back({p + side, {v, 1.0f}, colors[i]});
    }
    for (uint32_t i = 0; i + 1 < n; ++i) {
        const uint32_t a = base + i * 2;
        // Offsets 0 and 1 are the two sides at this point, 2 and 3 those at the next; the
        // triangles share the diagonal from 0 to 3.
        for (const uint32_t k : {0u, 1u, 3u, 0u, 3u, 2u}) out.EffectIndices.push_back(a + k);
    }
}

void DrawListBuilder::AddLine(const LineRenderer& line, DrawList& out) {
    m_RibbonPoints.clear();
    m_RibbonWidths.clear();
    m_RibbonColors.clear();
    const size_t n = line.PositionCount();
    for (size_t i = 0; i < n; ++i) {
        m_RibbonPoints.push_back(line.WorldPosition(i));
        // Width goes by the point's place in the list, not by length along the line: five points
        // ask for 0, 0.25, 0.5, 0.75 and 1.
        m_RibbonWidths.push_back(line.WidthAt(n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f));
        m_RibbonColors.push_back(line.Color());
    }
    // Closes the line with the copy of the first point that AddRibbon expects. It takes the last
    // point's width, so the closing segment stays even. Two points are left open, as closing them
    // would only run back over the same segment.
    if (line.Loop() && n >= 3) {
        m_RibbonPoints.push_back(m_RibbonPoints.front());
        m_RibbonWidths.push_back(m_RibbonWidths.back());
        m_RibbonColors.push_back(line.Color());
    }
    AddRibbon(m_RibbonPoints, m_RibbonWidths, m_RibbonColors, line.Loop() && n >= 3, out);
}

void DrawListBuilder::AddTrail(const TrailRenderer& trail, DrawList& out) {
    m_RibbonPoints.clear();
    m_RibbonWidths.clear();
    m_RibbonColors.clear();
    // The floor keeps a trail time of 0 from dividing by zero. With a time of 2, a point 0.5
    // seconds old has an age of 0.25, so widths of 0.2 to 0 give it 0.15.
    const double life = std::max(1e-6, static_cast<double>(trail.Time()));
    const auto& points = trail.Points();
    for (size_t i = 0; i < points.size(); ++i) {
        // Newest points wear the start width and colour, fading to the end ones with age.
        const float age = static_cast<float>(std::clamp(trail.Age(i) / life, 0.0, 1.0));
        m_RibbonPoints.push_back(points[i].Position);
        m_RibbonWidths.push_back(glm::mix(trail.StartWidth(), trail.EndWidth(), age));
        m_RibbonColors.push_back(glm::mix(trail.StartColor(), trail.EndColor(), age));
    }
    AddRibbon(m_RibbonPoints, m_RibbonWidths, m_RibbonColors, false, out);
}

// Packs the canvases' items into as few batches as drawing order allows. Only the latest batch is
// ever extended, which keeps its indices in one run, so a first index and a count describe it.
void DrawListBuilder::AddInterface(DrawList& out) {
    // The items and their buffers are kept from frame to frame: only the first m_UiCount hold this frame's.
    m_UiCount = 0;
    Canvas::RootCanvasesInDrawOrder(m_UiRoots);
    for (const Canvas* canvas : m_UiRoots) canvas->CollectDrawItems(m_UiItems, m_UiCount, m_UiScratch);
    for (size_t at = 0; at < m_UiCount; ++at) {
        const UiDrawItem& item = m_UiItems[at];
        if (item.Indices.empty()) continue;
        // An item without a root canvas is treated as overlay, and so is drawn even when there is
        // no camera.
        const bool overlay = !item.RootCanvas || item.RootCanvas->IsOverlay();
        if (!overlay && !out.HasCamera) continue; // a world canvas nobody sees
        DrawList::InterfaceBatch* batch = out.Interface.empty() ? nullptr : &out.Interface.back();
        // Items join the batch before them unless the clip, the canvas kind or
        // a fifth texture says otherwise: drawing order is kept as it is.
        int slot = -1;
        bool joins = batch && batch->Overlay == overlay && batch->Clipped == item.Clipped &&
                     (!item.Clipped || batch->ClipRect == item.ClipRect);
        // An untextured item keeps slot -1 and can join whatever textures the batch holds. A
        // textured one reuses its slot or takes a free one: with A, B, C and D in the batch, an
        // item using B gets slot 1, while one using E starts a new batch at slot 0.
        if (joins && item.Texture) {
            for (uint32_t i = 0; i < batch->TextureCount; ++i)
                if (batch->Textures[i] == item.Texture) slot = static_cast<int>(i);
            if (slot < 0 && batch->TextureCount < DrawList::InterfaceTextureSlots) {
                slot = static_cast<int>(batch->TextureCount);
                batch->Textures[batch->TextureCount++] = item.Texture;
            }
            joins = slot >= 0;
        }
        if (!joins) {
            DrawList::InterfaceBatch next;
            next.Overlay = overlay;
            next.Clipped = item.Clipped;
            next.ClipRect = item.ClipRect;
            next.FirstIndex = static_cast<uint32_t>(out.InterfaceIndices.size());
            if (item.Texture) {
                next.Textures[0] = item.Texture;
                next.TextureCount = 1;
                slot = 0;
            }
            out.Interface.push_back(next);
            // Adding to the vector may move its elements, so the pointer is taken again.
            batch = &out.Interface.back();
        }
        const auto base = static_cast<uint32_t>(out.InterfaceVertices.size());
        const float slotValue = static_cast<float>(slot);
        for (const UiVertex& v : item.Vertices) out.InterfaceVertices.push_back({v.Position, v.Uv, v.Color, slotValue});
        // Item indices count from the item's own first vertex; the base shifts them into the
        // shared buffer, so index 2 with base 100 becomes 102.
        for (const uint32_t index : item.Indices) out.InterfaceIndices.push_back(base + index);
        batch->IndexCount += static_cast<uint32_t>(item.Indices.size());
    }
}

} // namespace engine
