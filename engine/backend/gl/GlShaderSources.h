#pragma once

namespace engine {

// The renderer's GLSL ES 3.00 programs, kept to what phones and WebGL2 run.
class GlShaderSources {
public:
    // Lit, fogged, shadowed meshes; one instance matrix per drawn copy.
    static const char* MeshVertex();
    static const char* MeshFragment();
    // Depth only, from the sun.
    static const char* ShadowVertex();
    static const char* ShadowFragment();
    // A full-screen gradient behind everything.
    static const char* SkyVertex();
    static const char* SkyFragment();
    // Particles and ribbons.
    static const char* EffectVertex();
    static const char* EffectFragment();
    // Interface triangles: untextured, glyph coverage or premultiplied sprites.
    static const char* InterfaceVertex();
    static const char* InterfaceFragment();
};

} // namespace engine
