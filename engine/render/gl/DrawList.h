#pragma once

#include "engine/render/Aabb.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class AtlasBitmap;

// Everything one frame draws, as plain data: built from the scene on the CPU
// (DrawListBuilder) and handed to the GL renderer, which only submits it.
// Keeping the two apart lets tests and benchmarks see the frame's work
// without a GPU. Vectors are reused from frame to frame.
struct DrawList {
    struct View {
        glm::mat4 ViewMatrix{1.0f};
        glm::mat4 Projection{1.0f};
        glm::mat4 ViewProjection{1.0f};
        glm::vec3 Position{0.0f};
        glm::vec3 Right{1.0f, 0.0f, 0.0f}; // world space, for camera-facing quads
        glm::vec3 Up{0.0f, 1.0f, 0.0f};
        glm::vec3 Forward{0.0f, 0.0f, 1.0f};
        glm::vec2 ScreenSize{1.0f};
    };

    struct Sun {
        bool Present = false;
        glm::vec3 Direction{0.0f, -1.0f, 0.0f}; // the way the light travels
        glm::vec3 Color{1.0f};                  // times intensity
        bool Shadows = false;
        float ShadowStrength = 0.0f;
        float ShadowBias = 0.0f;
        glm::mat4 ShadowViewProjection{1.0f};
    };

    struct Environment {
        glm::vec3 AmbientSky{0.6f};
        glm::vec3 AmbientEquator{0.5f};
        glm::vec3 AmbientGround{0.4f};
        bool Fog = false;
        glm::vec3 FogColor{0.6f, 0.8f, 0.95f};
        float FogStart = 30.0f;
        float FogEnd = 80.0f;
        // The sky: the horizon (and everything below it) in the fog colour,
        // so the ground's far edge melts into it; a deeper tone overhead.
        glm::vec3 SkyHorizon{0.6f, 0.8f, 0.95f};
        glm::vec3 SkyZenith{0.4f, 0.6f, 0.9f};
        // The sky dome sits on the ground where the fog has covered it, so
        // from a raised camera its horizon lies this far (radians) below
        // eye level.
        float SkyHorizonDip = 0.0f;
        float SkyRotation = 0.0f; // radians about the vertical
        float SkyClouds = 0.0f;   // 0 none .. 1 many
        glm::vec3 CloudColor{1.0f};
    };

    // One mesh part drawn with one material for every instance matrix in
    // Instances[FirstInstance, FirstInstance + InstanceCount).
    struct MeshBatch {
        std::shared_ptr<const Mesh> Source;
        uint32_t SubMesh = 0;
        glm::vec4 Color{1.0f};
        float Emission = 0.0f;
        MaterialFlag Flags = MaterialFlag::None;
        bool CastShadows = true;
        uint32_t FirstInstance = 0;
        uint32_t InstanceCount = 0;
        float Depth = 0.0f; // distance from the camera, for back-to-front order
    };

    // Depth from the sun needs no colour: one draw per mesh part covers the
    // casters of every material, whose instances lie next to each other.
    struct ShadowBatch {
        std::shared_ptr<const Mesh> Source;
        uint32_t SubMesh = 0;
        uint32_t FirstInstance = 0;
        uint32_t InstanceCount = 0;
        bool Wind = false; // batched foliage: its shadow leans too
    };

    // Camera-facing quads of particles and ribbons of lines and trails.
    struct EffectVertex {
        glm::vec3 Position{0.0f};
        glm::vec2 Uv{0.0f}; // particles: -1..1 across the quad; ribbons: v runs -1..1 across
        glm::vec4 Color{1.0f};
    };
    enum class EffectKind { Ribbon, Particle };
    struct EffectBatch {
        EffectKind Kind = EffectKind::Ribbon;
        uint32_t FirstIndex = 0;
        uint32_t IndexCount = 0;
    };

    // Interface corners, with the batch's texture slot each samples.
    struct InterfaceVertex {
        glm::vec3 Position{0.0f};
        glm::vec2 Uv{0.0f};
        glm::vec4 Color{1.0f};
        float Slot = -1.0f; // index into the batch's Textures; -1: untextured
    };
    // Interface triangles sharing up to four textures (sprites and glyphs
    // interleave in every panel) and one clip rect, in drawing order.
    static constexpr size_t InterfaceTextureSlots = 4;
    struct InterfaceBatch {
        std::array<const AtlasBitmap*, InterfaceTextureSlots> Textures{};
        uint32_t TextureCount = 0;
        bool Overlay = true; // screen pixels; else world positions seen by the camera
        bool Clipped = false;
        glm::vec4 ClipRect{0.0f}; // x, y, width, height in pixels from the bottom left
        uint32_t FirstIndex = 0;
        uint32_t IndexCount = 0;
    };

    bool HasCamera = false;
    glm::vec4 ClearColor{0.0f, 0.0f, 0.0f, 1.0f};
    float Seconds = 0.0f; // the game clock, for the wind
    View Camera;
    Sun Light;
    Environment Sky;
    // The box the shadow map covers: what the camera sees of the ground, as
    // high as the tallest caster.
    Aabb ShadowRegion;

    std::vector<glm::mat4> Instances;
    std::vector<MeshBatch> Opaque;
    std::vector<MeshBatch> Transparent; // back to front
    std::vector<ShadowBatch> ShadowCasters; // empty when the sun casts no shadows

    std::vector<EffectVertex> EffectVertices;
    std::vector<uint32_t> EffectIndices;
    std::vector<EffectBatch> Effects;

    std::vector<InterfaceVertex> InterfaceVertices;
    std::vector<uint32_t> InterfaceIndices;
    std::vector<InterfaceBatch> Interface;

    void Clear();

    // Draw calls the frame costs: sky, shadow casters, opaque, transparent,
    // effects and interface batches.
    int DrawCalls() const;
    int ShadowCasterBatches() const { return static_cast<int>(ShadowCasters.size()); }
    size_t InstanceCount() const { return Instances.size(); }
};

} // namespace engine
