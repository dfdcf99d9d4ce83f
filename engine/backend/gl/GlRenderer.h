#pragma once

#include "engine/render/gl/DrawList.h"
#include "engine/backend/gl/GlMeshStore.h"
#include "engine/backend/gl/GlProgram.h"
#include "engine/backend/gl/GlTextureStore.h"

#include <GLES3/gl3.h>
#include <glm/glm.hpp>

#include <string>

namespace engine {

// Submits a DrawList to OpenGL ES 3.0: the sun's shadow map (3x3 PCF over
// hardware-filtered depth compares), opaque instanced meshes, the sky behind
// them, transparent meshes back to front, effects, then the interface (world
// canvases, then overlays). Needs a current GL context; one per context.
//
// A context can be lost (a phone takes it back, a browser drops it): every
// GL name dies with it. ContextLost forgets them all, and ContextRestored
// builds the programs and buffers again in the new one; meshes and atlases
// are uploaded again from their sources as they are next drawn, so the
// next frame looks as the last one did.
class GlRenderer {
public:
    struct Options {
        // 1024 texels over the ground in view are about 5 cm each, under the
        // PCF blur; 2048 cost four times the memory (16 MiB) for no visible gain.
        int ShadowMapSize = 1024;
        // Interface atlases a frame uploads are painted on threads of their
        // own while the scene is drawn (where the platform has threads).
        bool PaintAtlasesAside = false;
    };
    struct Stats {
        int DrawCalls = 0;
        size_t Instances = 0;
        size_t Meshes = 0;
        uint64_t MeshUploads = 0;
    };

    GlRenderer() = default;
    explicit GlRenderer(Options options) : m_Options(options) {}
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Builds the programs and buffers; false, with the reason, when the
    // context cannot run them.
    bool Initialize(std::string& error);

    // Draws into `framebuffer` (0: the window) of `size` pixels. Draws
    // nothing between a lost context and its restoring.
    void Render(const DrawList& list, GLuint framebuffer, glm::ivec2 size);

    // The context is gone: every GL name is forgotten, none deleted (in a
    // new context the same numbers name other objects).
    void ContextLost();
    // A new context is current: everything is built again; false, with the
    // reason, as for Initialize.
    bool ContextRestored(std::string& error);
    bool Ready() const { return m_Ready; }

    const Stats& LastFrame() const { return m_Stats; }

private:
    struct MeshUniforms {
        GLint ViewProjection, ShadowMatrix, NormalOffset, Color, Emission, Lit, FogOn, FogColor, FogRange,
            CameraPosition, SunDirection, SunColor, ShadowOn, ShadowStrength, ShadowBias, ShadowTexel, ShadowMap,
            AmbientSky, AmbientEquator, AmbientGround, Wind, Seconds;
    };

    void PaintAtlasesAhead(const DrawList& list);
    void UploadInstances(const DrawList& list);
    void BindInstances(uint32_t firstInstance);
    void DrawShadows(const DrawList& list);
    void DrawSky(const DrawList& list);
    void SetFrameUniforms(const DrawList& list);
    void DrawMeshes(const std::vector<DrawList::MeshBatch>& batches, const DrawList& list);
    void DrawEffects(const DrawList& list);
    void DrawInterface(const DrawList& list, glm::ivec2 size);
    void Submit(const std::shared_ptr<const Mesh>& mesh, uint32_t subMesh, uint32_t firstInstance, uint32_t instances);

    Options m_Options;
    Stats m_Stats;
    bool m_Ready = false;

    GlProgram m_Mesh, m_Shadow, m_Sky, m_Effect, m_Interface;
    MeshUniforms m_U{};
    GlMeshStore m_Meshes;
    GlTextureStore m_Textures;

    GLuint m_InstanceBuffer = 0;
    GLuint m_ShadowFramebuffer = 0, m_ShadowMap = 0;
    GLuint m_EmptyVertexArray = 0;
    GLuint m_EffectVertexArray = 0, m_EffectVertices = 0, m_EffectIndices = 0;
    GLuint m_InterfaceVertexArray = 0, m_InterfaceVertices = 0, m_InterfaceIndices = 0;
    GLuint m_WhiteTexture = 0;
    bool m_ShadowsDrawn = false;
    int m_FramesSinceSweep = 0;
};

} // namespace engine
