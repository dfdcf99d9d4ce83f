#pragma once

#include "engine/render/gl/DrawList.h"
#include "engine/render/gl/RigPose.h"
#include "engine/ui/UiDrawItem.h"
#include "engine/ui/UiMesh.h"

#include <glm/glm.hpp>

#include <utility>
#include <vector>

namespace engine {

class Animator;
class Camera;
class Canvas;
class Component;
class Engine;
class LineRenderer;
class MeshRenderer;
class ParticleSystem;
class RenderSettings;
class TrailRenderer;
class Transform;

// Turns the scene into a DrawList on the CPU: what the main camera sees
// (parts out of sight that cast no shadow into it are left out),
// with renderers of one mesh part and one material merged into one
// instanced batch (workers, loose pieces, props), static batches as they
// are, transparent parts sorted back to front, effects as camera-facing
// geometry, the interface in drawing order, and the sun's shadow region.
// Drawn copies only, never the transforms: characters are posed (RigPose)
// and renderers marked to sway lean in the wind (Wind).
// Needs no GPU, so tests and benchmarks can run it.
class DrawListBuilder {
public:
    struct Options {
        // How far from the camera shadows are drawn; the fog hides the rest.
        float ShadowDistance = 45.0f;
        // Small opaque parts drawn only a few times a frame (a character's
        // buttons, buckles and legs, a structure's odd pieces) are merged
        // each frame into one mesh per look, their colours in the vertices:
        // dozens of draws become one. The vertex budget is per mesh and material.
        bool MergeLooseParts = true;
        size_t LoosePartVertices = 1024;
    };

    DrawListBuilder() = default;
    explicit DrawListBuilder(Options options) : m_Options(options) {}

    // The frame of `engine`'s main camera for a target of `screenSize`
    // pixels. Without a camera the list holds the clear colour and the
    // interface only.
    void Build(const Engine& engine, glm::vec2 screenSize, DrawList& out);

private:
    struct Entry {
        const Mesh* MeshKey = nullptr;
        const MeshRenderer* Renderer = nullptr;
        const Material* MaterialKey = nullptr;
        const glm::mat4* Matrix = nullptr;
        uint32_t SubMesh = 0;
        bool CastShadows = true;
    };

    static void SetSky(const RenderSettings& settings, const Camera* camera, DrawList& out);
    void Collect(const Engine& engine);
    void PoseRigs();
    void SortEntries();
    void PoseNode(const PoseTable& table, const Transform& node, const glm::mat4& world, const RigPose::Pose& pose);
    void AddMeshes(DrawList& out);
    void MergeLoose(DrawList& out);
    void AddParticles(const ParticleSystem& system, DrawList& out);
    void AddRibbon(const std::vector<glm::vec3>& points, const std::vector<float>& widths,
                   const std::vector<glm::vec4>& colors, bool loop, DrawList& out);
    void AddLine(const LineRenderer& line, DrawList& out);
    void AddTrail(const TrailRenderer& trail, DrawList& out);
    void AddInterface(DrawList& out);
    void FindShadowRegion(const Camera& camera, DrawList& out);

    Options m_Options;
    std::vector<const MeshRenderer*> m_Renderers;
    std::vector<const Animator*> m_Animators;
    std::vector<const ParticleSystem*> m_Particles;
    std::vector<const LineRenderer*> m_Lines;
    std::vector<const TrailRenderer*> m_Trails;
    std::vector<Entry> m_Entries;
    // Last frame's entries as collected (matrices aside) and the order they
    // were sorted into: a frame with the same parts in view in the same
    // order, as most are, takes that order instead of sorting again.
    std::vector<Entry> m_LastCollected;
    std::vector<uint32_t> m_SortOrder;
    std::vector<Entry> m_Sorted;
    // Each entry's mesh and material by where they are first collected:
    // the sort's keys, the same from run to run (addresses are not).
    std::vector<uint32_t> m_MeshRank;
    std::vector<uint32_t> m_MaterialRank;
    std::vector<std::pair<const void*, uint32_t>> m_Ranking;
    template <class Key> void RankFirstSeen(Key Entry::*key, std::vector<uint32_t>& rank);
    std::vector<const Entry*> m_Loose;
    // One mesh per look of loose parts, refilled every frame.
    struct LooseMesh {
        MaterialFlag Flags;
        float Emission;
        bool CastShadows;
        std::shared_ptr<Mesh> Merged;
    };
    std::vector<LooseMesh> m_LooseMeshes;
    std::vector<glm::mat4> m_PosedMatrices;
    std::vector<glm::mat4> m_Swayed;
    double m_Seconds = 0;
    // Posed transforms and their matrix index, sorted for lookup: rebuilt
    // each frame without allocating once it has grown.
    std::vector<std::pair<const Transform*, size_t>> m_Posed;
    std::vector<UiDrawItem> m_UiItems; // past m_UiCount: last frames' items, their buffers kept
    size_t m_UiCount = 0;
    std::vector<Canvas*> m_UiRoots;
    UiMesh m_UiScratch;
    std::vector<glm::vec3> m_RibbonPoints;
    std::vector<float> m_RibbonWidths;
    std::vector<glm::vec4> m_RibbonColors;
    float m_CasterTop = 0.0f;
};

} // namespace engine
