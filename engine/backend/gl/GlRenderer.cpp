/*
 * Turns a DrawList into GL calls. Initialize must succeed before Render draws anything. Each frame
 * uploads all instance matrices once, fills the shadow map, then draws opaque meshes, sky,
 * transparent meshes, effects and interface into the given framebuffer. Mesh batches of every pass
 * go through Submit, which takes buffers from the mesh store and points the instance attributes at
 * the batch's part of the shared buffer. GL state carries over from pass to pass, so the order of
 * the passes and the state each leaves behind matter.
 */
#include "engine/backend/gl/GlRenderer.h"

#include "engine/backend/gl/GlShaderSources.h"
#include "engine/ui/AtlasBitmap.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>

namespace engine {

namespace {

// With a buffer bound, GL reads these pointer arguments as byte offsets into it.
const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// The three programs below draw the same two kinds of vertex.
void PointAtEffectVertices() {
    using V = DrawList::EffectVertex;
    // The pointers are recorded in the bound vertex array and refer to the bound array buffer, so
    // the caller binds both first.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), Offset(offsetof(V, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), Offset(offsetof(V, Uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(V), Offset(offsetof(V, Color)));
}

void PointAtInterfaceVertices() {
    using V = DrawList::InterfaceVertex;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), Offset(offsetof(V, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), Offset(offsetof(V, Uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(V), Offset(offsetof(V, Color)));
    // Slot is passed as a float, so the shader receives location 3 as a float and not as an
    // integer attribute.
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(V), Offset(offsetof(V, Slot)));
}

// Grows a stream buffer to fit and fills it; orphaning the old storage lets
// the driver keep drawing last frame's data while we write this one's.
void Stream(GLenum target, GLuint buffer, const void* data, size_t bytes) {
    glBindBuffer(target, buffer);
    glBufferData(target, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
    // An empty list may have a null data pointer, so nothing is copied for zero bytes.
    if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

void Uniform(GLint location, const glm::vec3& v) { glUniform3fv(location, 1, glm::value_ptr(v)); }
void Uniform(GLint location, const glm::vec4& v) { glUniform4fv(location, 1, glm::value_ptr(v)); }
// GLM stores matrices column by column as GL expects, hence no transpose.
void Uniform(GLint location, const glm::mat4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m)); }

} // namespace

GlRenderer::~GlRenderer() {
    // After ContextLost the names are dead and `m_Ready` is false, so nothing is deleted that
    // could belong to another context.
    if (!m_Ready) return;
    glDeleteBuffers(1, &m_InstanceBuffer);
    glDeleteFramebuffers(1, &m_ShadowFramebuffer);
    glDeleteTextures(1, &m_ShadowMap);
    glDeleteVertexArrays(1, &m_EmptyVertexArray);
    glDeleteVertexArrays(1, &m_EffectVertexArray);
    glDeleteBuffers(1, &m_EffectVertices);
    glDeleteBuffers(1, &m_EffectIndices);
    glDeleteVertexArrays(1, &m_InterfaceVertexArray);
    glDeleteBuffers(1, &m_InterfaceVertices);
    glDeleteBuffers(1, &m_InterfaceIndices);
    glDeleteTextures(1, &m_WhiteTexture);
}

// Forgets every GL name without deleting it. Clearing `m_Ready` makes Render return early until
// Initialize has succeeded again, and `m_ShadowsDrawn` goes too because the map it speaks of no
// longer exists.
void GlRenderer::ContextLost() {
    for (GlProgram* program : {&m_Mesh, &m_Shadow, &m_Sky, &m_Effect, &m_Interface}) program->Abandon();
    m_Meshes.Abandon();
    m_Textures.Abandon();
    m_InstanceBuffer = m_ShadowFramebuffer = m_ShadowMap = m_EmptyVertexArray = 0;
    m_EffectVertexArray = m_EffectVertices = m_EffectIndices = 0;
    m_InterfaceVertexArray = m_InterfaceVertices = m_InterfaceIndices = 0;
    m_WhiteTexture = 0;
    m_ShadowsDrawn = false;
    m_Ready = false;
}

bool GlRenderer::ContextRestored(std::string& error) {
    ContextLost(); // whatever a half-built earlier attempt left is as dead
    return Initialize(error);
}

// Builds the programs, vertex arrays, shadow map and white texture. `m_Ready` is set only at the
// very end, so a failure on the way leaves Render doing nothing.
bool GlRenderer::Initialize(std::string& error) {
    if (!m_Mesh.Build("mesh", GlShaderSources::MeshVertex(), GlShaderSources::MeshFragment(), error) ||
        !m_Shadow.Build("shadow", GlShaderSources::ShadowVertex(), GlShaderSources::ShadowFragment(), error) ||
        !m_Sky.Build("sky", GlShaderSources::SkyVertex(), GlShaderSources::SkyFragment(), error) ||
        !m_Effect.Build("effect", GlShaderSources::EffectVertex(), GlShaderSources::EffectFragment(), error) ||
        !m_Interface.Build("interface", GlShaderSources::InterfaceVertex(), GlShaderSources::InterfaceFragment(),
                           error))
        return false;

    GlProgram& p = m_Mesh;
    // The values are matched to the fields by position alone. All are plain integers, so a swapped
    // pair would compile and quietly feed the wrong uniform.
    m_U = MeshUniforms{p.Uniform("uViewProjection"), p.Uniform("uShadowMatrix"),  p.Uniform("uNormalOffset"),
                       p.Uniform("uColor"),          p.Uniform("uEmission"),      p.Uniform("uLit"),
                       p.Uniform("uFogOn"),          p.Uniform("uFogColor"),      p.Uniform("uFogRange"),
                       p.Uniform("uCameraPosition"), p.Uniform("uSunDirection"),  p.Uniform("uSunColor"),
                       p.Uniform("uShadowOn"),       p.Uniform("uShadowStrength"), p.Uniform("uShadowBias"),
                       p.Uniform("uShadowTexel"),    p.Uniform("uShadowMap"),     p.Uniform("uAmbientSky"),
                       p.Uniform("uAmbientEquator"), p.Uniform("uAmbientGround"), p.Uniform("uWind"),
                       p.Uniform("uSeconds")};

    glGenBuffers(1, &m_InstanceBuffer);
    glGenVertexArrays(1, &m_EmptyVertexArray);

    glGenVertexArrays(1, &m_EffectVertexArray);
    glGenBuffers(1, &m_EffectVertices);
    glGenBuffers(1, &m_EffectIndices);
    // The attribute layout and index buffer are recorded once here. Later frames only refill the
    // same buffer names, so DrawEffects need not set the pointers again.
    glBindVertexArray(m_EffectVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_EffectVertices);
    PointAtEffectVertices();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_EffectIndices);

    glGenVertexArrays(1, &m_InterfaceVertexArray);
    glGenBuffers(1, &m_InterfaceVertices);
    glGenBuffers(1, &m_InterfaceIndices);
    glBindVertexArray(m_InterfaceVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_InterfaceVertices);
    PointAtInterfaceVertices();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_InterfaceIndices);
    // Unbinding keeps a later index buffer binding from changing the interface's vertex array.
    glBindVertexArray(0);

    // Shadow map: depth compares filtered by the hardware (2x2 per tap).
    const int size = std::max(256, m_Options.ShadowMapSize);
    // The size really used is written back, because DrawShadows takes its viewport and
    // SetFrameUniforms its texel size from the option. A request for 100 becomes 256 in all three
    // places.
    m_Options.ShadowMapSize = size;
    glGenTextures(1, &m_ShadowMap);
    glBindTexture(GL_TEXTURE_2D, m_ShadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // In GL ES 3.0 a depth texture may be filtered linearly only with compare mode on. A lookup
    // then gives the share of texels where the tested depth is not behind the stored one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &m_ShadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_ShadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_ShadowMap, 0);
    // The framebuffer has no colour image, so colour output and reading are turned off.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        error = "this GPU cannot draw into a depth texture for shadows";
        return false;
    }

    // Untextured interface triangles still bind something valid.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_WhiteTexture);
    glBindTexture(GL_TEXTURE_2D, m_WhiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps. This texture has none, and without this line
    // it would be incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);

    m_Ready = true;
    return true;
}

// Draws one frame. Shadows come before the target is bound, because DrawShadows switches to its
// own framebuffer and viewport and because SetFrameUniforms needs to know whether a shadow map was
// drawn.
void GlRenderer::Render(const DrawList& list, GLuint framebuffer, glm::ivec2 size) {
    // Reset before the ready check, so a skipped frame reports zeros and not the last frame's
    // numbers.
    m_Stats = Stats{};
    if (!m_Ready) return;
    if (m_Options.PaintAtlasesAside) PaintAtlasesAhead(list);
    UploadInstances(list);
    DrawShadows(list);

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, size.x, size.y);
    // glClear obeys both the scissor box and the depth mask, so leftovers of either would leave
    // part of the picture or its depth uncleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(list.ClearColor.r, list.ClearColor.g, list.ClearColor.b, list.ClearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (list.HasCamera) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        // Our triangles wind clockwise seen from the front (left-handed world).
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        glUseProgram(m_Mesh.Id());
        // These values stay in the mesh program, so they also serve the transparent pass below.
        SetFrameUniforms(list);
        DrawMeshes(list.Opaque, list);
        DrawSky(list);

        glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage adds up properly: 0.5 over an opaque pixel
        // gives 0.5 + 1 * 0.5 = 1. With the colour factors it would be 0.25 + 0.5 = 0.75, and the
        // target would turn partly see-through.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent things are still hidden by opaque ones but write no depth, so they do not
        // cut holes in each other. They blend in list order, so that order decides what appears on
        // top.
        glDepthMask(GL_FALSE);
        DrawMeshes(list.Transparent, list);
        DrawEffects(list);
    }
    // This stands outside the camera check, so a list without a camera still gets its interface
    // over the clear colour.
    DrawInterface(list, size);

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    m_Textures.EndFrame();
    // Meshes of unloaded scenes are let go of now and then, not every frame.
    if (++m_FramesSinceSweep >= 120) {
        // The sweep falls on every 120th frame drawn, about two seconds at 60 frames a second.
        m_FramesSinceSweep = 0;
        m_Meshes.ReleaseUnused();
    }
    m_Stats.Instances = list.Instances.size();
    m_Stats.Meshes = m_Meshes.Count();
    // This is the store's running total, unlike DrawCalls, which starts from zero each frame.
    m_Stats.MeshUploads = m_Meshes.Uploads();
}

// Visits the same slots that DrawInterface will bind later, so it has to run before that pass. An
// atlas used by several batches is passed on once for each use.
void GlRenderer::PaintAtlasesAhead(const DrawList& list) {
    for (const DrawList::InterfaceBatch& batch : list.Interface)
        for (uint32_t slot = 0; slot < batch.TextureCount && slot < DrawList::InterfaceTextureSlots; ++slot)
            if (const AtlasBitmap* texture = batch.Textures[slot]) m_Textures.PaintAheadOfGet(*texture);
}

// One upload serves the shadow, opaque and transparent passes; each batch finds its matrices by
// its first instance.
void GlRenderer::UploadInstances(const DrawList& list) {
    Stream(GL_ARRAY_BUFFER, m_InstanceBuffer, list.Instances.data(), list.Instances.size() * sizeof(glm::mat4));
}

// Feeds one matrix per instance through locations 3 to 6, a column each. GL ES 3.0 has no
// first-instance argument for drawing, so the start goes into the offsets: instance 10 begins at
// byte 640 and its third column at 672. The mesh's vertex array must already be bound, since the
// pointers are recorded there.
void GlRenderer::BindInstances(uint32_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, m_InstanceBuffer);
    const size_t base = static_cast<size_t>(firstInstance) * sizeof(glm::mat4);
    for (GLuint column = 0; column < 4; ++column) {
        const GLuint location = 3 + column;
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              Offset(base + column * sizeof(glm::vec4)));
        // A divisor of 1 moves on once per instance; with 0 each vertex would get a different
        // matrix.
        glVertexAttribDivisor(location, 1);
    }
}

void GlRenderer::Submit(const std::shared_ptr<const Mesh>& mesh, uint32_t subMesh, uint32_t firstInstance,
                        uint32_t instances) {
    // Get may upload and leave no vertex array bound, so it has to come before the bind below.
    const GlMeshStore::Buffers& buffers = m_Meshes.Get(mesh);
    const Mesh::SubMesh& part = mesh->SubMeshes()[subMesh];
    glBindVertexArray(buffers.VertexArray);
    BindInstances(firstInstance);
    // IndexStart counts indices while GL wants bytes: 36 becomes 144.
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(part.IndexCount), GL_UNSIGNED_INT,
                            Offset(static_cast<size_t>(part.IndexStart) * sizeof(uint32_t)),
                            static_cast<GLsizei>(instances));
    ++m_Stats.DrawCalls;
}

// Draws the casters' depth as the light sees it. `m_ShadowsDrawn` starts false and turns true only
// at the end, so on an early return the mesh shader is told there is no shadow and the old map
// goes unused.
void GlRenderer::DrawShadows(const DrawList& list) {
    m_ShadowsDrawn = false;
    if (!list.HasCamera || list.ShadowCasters.empty() || list.ShadowRegion.IsEmpty()) return;
    const int size = m_Options.ShadowMapSize;
    glBindFramebuffer(GL_FRAMEBUFFER, m_ShadowFramebuffer);
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both faces go in: thin parts (a plank, the ground) must shadow from either
    // side; the slope-scaled offset keeps the lit faces clean.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.1f, 2.0f);
    glUseProgram(m_Shadow.Id());
    Uniform(m_Shadow.Uniform("uShadowMatrix"), list.Light.ShadowViewProjection);
    glUniform1f(m_Shadow.Uniform("uSeconds"), list.Seconds);
    const GLint wind = m_Shadow.Uniform("uWind");
    for (const DrawList::ShadowBatch& batch : list.ShadowCasters) {
        glUniform1f(wind, batch.Wind ? 1.0f : 0.0f);
        Submit(batch.Source, batch.SubMesh, batch.FirstInstance, batch.InstanceCount);
    }
    // The offset is global state; left on, it would also shift the depths of the scene drawn next.
    glDisable(GL_POLYGON_OFFSET_FILL);
    m_ShadowsDrawn = true;
}

void GlRenderer::DrawSky(const DrawList& list) {
    // On the far plane, after the opaque scene: only uncovered pixels pay for it.
    glEnable(GL_DEPTH_TEST);
    // The cleared depth is exactly the far plane, so GL_LESS would reject the sky everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(m_Sky.Id());
    Uniform(m_Sky.Uniform("uInverseViewProjection"), glm::inverse(list.Camera.ViewProjection));
    Uniform(m_Sky.Uniform("uCameraPosition"), list.Camera.Position);
    Uniform(m_Sky.Uniform("uHorizon"), list.Sky.SkyHorizon);
    Uniform(m_Sky.Uniform("uZenith"), list.Sky.SkyZenith);
    Uniform(m_Sky.Uniform("uSunDirection"), list.Light.Direction);
    // With no light present the sun's colour is black, so the direction sent above adds no light.
    Uniform(m_Sky.Uniform("uSunColor"), list.Light.Present ? list.Light.Color : glm::vec3(0.0f));
    glUniform1f(m_Sky.Uniform("uDip"), list.Sky.SkyHorizonDip);
    glUniform1f(m_Sky.Uniform("uRotation"), list.Sky.SkyRotation);
    glUniform1f(m_Sky.Uniform("uClouds"), list.Sky.SkyClouds);
    Uniform(m_Sky.Uniform("uCloudColor"), list.Sky.CloudColor);
    // No attributes are attached here; three vertices are drawn, and the shader has only the
    // vertex number to place them by.
    glBindVertexArray(m_EmptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++m_Stats.DrawCalls;
    glDepthMask(GL_TRUE);
    // The transparent pass relies on this comparison and does not set it itself. Culling stays
    // off, which DrawMeshes corrects for each batch.
    glDepthFunc(GL_LESS);
}

// Sets what is the same for every mesh batch of the frame. The mesh program must be in use,
// because glUniform calls write to the current program.
void GlRenderer::SetFrameUniforms(const DrawList& list) {
    const DrawList::Environment& sky = list.Sky;
    Uniform(m_U.ViewProjection, list.Camera.ViewProjection);
    Uniform(m_U.CameraPosition, list.Camera.Position);
    glUniform1f(m_U.FogOn, sky.Fog ? 1.0f : 0.0f);
    Uniform(m_U.FogColor, sky.FogColor);
    glUniform2f(m_U.FogRange, sky.FogStart, sky.FogEnd);
    Uniform(m_U.AmbientSky, sky.AmbientSky);
    Uniform(m_U.AmbientEquator, sky.AmbientEquator);
    Uniform(m_U.AmbientGround, sky.AmbientGround);
    glUniform1f(m_U.Seconds, list.Seconds);
    Uniform(m_U.SunDirection, list.Light.Direction);
    Uniform(m_U.SunColor, list.Light.Present ? list.Light.Color : glm::vec3(0.0f));
    const glm::mat4& shadow = list.Light.ShadowViewProjection;
    Uniform(m_U.ShadowMatrix, shadow);
    glUniform1f(m_U.ShadowOn, m_ShadowsDrawn ? 1.0f : 0.0f);
    glUniform1f(m_U.ShadowStrength, list.Light.ShadowStrength);
    glUniform1f(m_U.ShadowBias, list.Light.ShadowBias);
    const float texel = 1.0f / static_cast<float>(m_Options.ShadowMapSize);
    glUniform2f(m_U.ShadowTexel, texel, texel);
    // One shadow texel in world units: the clip x row's length is 2 / the box's width.
    const float rowLength = glm::length(glm::vec3(shadow[0][0], shadow[1][0], shadow[2][0]));
    // A box 50 units wide has a row length of 0.04; with a 2048 map a texel is 50 / 2048, about
    // 0.024 units, and the normal offset below about 0.037. A zero matrix gives 0 instead of a
    // division by zero.
    const float texelWorld = rowLength > 0.0f ? 2.0f / rowLength * texel : 0.0f;
    glUniform1f(m_U.NormalOffset, m_ShadowsDrawn ? texelWorld * 1.5f : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    // The map has to stay on unit 0 until the transparent meshes are drawn; DrawInterface puts its
    // own textures there afterwards.
    glBindTexture(GL_TEXTURE_2D, m_ShadowMap);
    glUniform1i(m_U.ShadowMap, 0);
}

void GlRenderer::DrawMeshes(const std::vector<DrawList::MeshBatch>& batches, const DrawList& list) {
    if (batches.empty()) return;
    glUseProgram(m_Mesh.Id());
    for (const DrawList::MeshBatch& batch : batches) {
        const bool twoSided = (batch.Flags & MaterialFlag::DoubleSided) == MaterialFlag::DoubleSided;
        // Set either way for each batch, since the shadow pass, the sky and the previous batch may
        // have left culling off.
        if (twoSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        Uniform(m_U.Color, batch.Color);
        glUniform1f(m_U.Emission, batch.Emission);
        glUniform1f(m_U.Lit, (batch.Flags & MaterialFlag::Unlit) == MaterialFlag::Unlit ? 0.0f : 1.0f);
        glUniform1f(m_U.Wind, (batch.Flags & MaterialFlag::Wind) == MaterialFlag::Wind ? 1.0f : 0.0f);
        const bool fog = list.Sky.Fog && (batch.Flags & MaterialFlag::NoFog) != MaterialFlag::NoFog;
        // Replaces the frame's value for this batch: fog needs both the scene's switch and a
        // material that does not opt out.
        glUniform1f(m_U.FogOn, fog ? 1.0f : 0.0f);
        Submit(batch.Source, batch.SubMesh, batch.FirstInstance, batch.InstanceCount);
    }
}

// Draws with the blending and the read-only depth that Render set up for transparent things.
void GlRenderer::DrawEffects(const DrawList& list) {
    if (list.Effects.empty()) return;
    glDisable(GL_CULL_FACE);
    // Bound before streaming, because binding the index buffer changes whichever vertex array is
    // current.
    glBindVertexArray(m_EffectVertexArray);
    Stream(GL_ARRAY_BUFFER, m_EffectVertices, list.EffectVertices.data(),
           list.EffectVertices.size() * sizeof(DrawList::EffectVertex));
    Stream(GL_ELEMENT_ARRAY_BUFFER, m_EffectIndices, list.EffectIndices.data(),
           list.EffectIndices.size() * sizeof(uint32_t));
    glUseProgram(m_Effect.Id());
    Uniform(m_Effect.Uniform("uViewProjection"), list.Camera.ViewProjection);
    Uniform(m_Effect.Uniform("uCameraPosition"), list.Camera.Position);
    glUniform1f(m_Effect.Uniform("uFogOn"), list.Sky.Fog ? 1.0f : 0.0f);
    Uniform(m_Effect.Uniform("uFogColor"), list.Sky.FogColor);
    glUniform2f(m_Effect.Uniform("uFogRange"), list.Sky.FogStart, list.Sky.FogEnd);
    const GLint particle = m_Effect.Uniform("uParticle");
    for (const DrawList::EffectBatch& batch : list.Effects) {
        glUniform1f(particle, batch.Kind == DrawList::EffectKind::Particle ? 1.0f : 0.0f);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.IndexCount), GL_UNSIGNED_INT,
                       Offset(static_cast<size_t>(batch.FirstIndex) * sizeof(uint32_t)));
        ++m_Stats.DrawCalls;
    }
}

void GlRenderer::DrawInterface(const DrawList& list, glm::ivec2 size) {
    if (list.Interface.empty()) return;
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Source colour is added unscaled, so the shader's output has to be already multiplied by its
    // alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glBindVertexArray(m_InterfaceVertexArray);
    Stream(GL_ARRAY_BUFFER, m_InterfaceVertices, list.InterfaceVertices.data(),
           list.InterfaceVertices.size() * sizeof(DrawList::InterfaceVertex));
    Stream(GL_ELEMENT_ARRAY_BUFFER, m_InterfaceIndices, list.InterfaceIndices.data(),
           list.InterfaceIndices.size() * sizeof(uint32_t));
    glUseProgram(m_Interface.Id());
    const GLint matrix = m_Interface.Uniform("uMatrix");
    const GLint modes = m_Interface.Uniform("uModes");
    const char* samplers[DrawList::InterfaceTextureSlots] = {"uTexture0", "uTexture1", "uTexture2", "uTexture3"};
    for (size_t slot = 0; slot < DrawList::InterfaceTextureSlots; ++slot)
        glUniform1i(m_Interface.Uniform(samplers[slot]), static_cast<GLint>(slot));
    // Overlays are laid out in the platform's screen pixels; the target may differ.
    const glm::vec2 layout = list.Camera.ScreenSize;
    const glm::mat4 pixels = glm::ortho(0.0f, layout.x, 0.0f, layout.y, -1.0f, 1.0f);
    // Scales clip rectangles from layout to target pixels. A 1920x1080 layout on a 960x540 target
    // gives 0.5, so a clip at (100, 40) of 300x200 becomes (50, 20) of 150x100.
    const glm::vec2 toTarget = glm::vec2(size) / layout;
    for (const DrawList::InterfaceBatch& batch : list.Interface) {
        if (batch.Overlay) {
            glDisable(GL_DEPTH_TEST);
            Uniform(matrix, pixels);
        } else {
            // World canvases hide behind what stands in front of them.
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            Uniform(matrix, list.Camera.ViewProjection);
        }
        if (batch.Clipped) {
            glEnable(GL_SCISSOR_TEST);
            // The projection above and the scissor box both count y from the bottom, so nothing is
            // flipped. Negative sizes become 0, since glScissor rejects them and would keep the
            // previous box.
            glScissor(static_cast<GLint>(batch.ClipRect.x * toTarget.x), static_cast<GLint>(batch.ClipRect.y * toTarget.y),
                      static_cast<GLsizei>(std::max(0.0f, batch.ClipRect.z * toTarget.x)),
                      static_cast<GLsizei>(std::max(0.0f, batch.ClipRect.w * toTarget.y)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // Mode 1 marks a one-channel atlas; any other texture, the white filler included, keeps 2.
        GLint slotModes[DrawList::InterfaceTextureSlots] = {2, 2, 2, 2};
        for (uint32_t slot = 0; slot < DrawList::InterfaceTextureSlots; ++slot) {
            glActiveTexture(GL_TEXTURE0 + slot);
            const AtlasBitmap* texture = slot < batch.TextureCount ? batch.Textures[slot] : nullptr;
            // Unused slots still hold something valid to sample.
            glBindTexture(GL_TEXTURE_2D, texture ? m_Textures.Get(*texture) : m_WhiteTexture);
            if (texture && texture->Channels() == 1) slotModes[slot] = 1;
        }
        glUniform1iv(modes, static_cast<GLsizei>(DrawList::InterfaceTextureSlots), slotModes);
        glActiveTexture(GL_TEXTURE0);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.IndexCount), GL_UNSIGNED_INT,
                       Offset(static_cast<size_t>(batch.FirstIndex) * sizeof(uint32_t)));
        ++m_Stats.DrawCalls;
    }
    // The last batch may have been clipped, and the scissor would also limit later clears.
    glDisable(GL_SCISSOR_TEST);
}

} // namespace engine
