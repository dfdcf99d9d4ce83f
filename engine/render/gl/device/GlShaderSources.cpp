/*
 * Supplies the GLSL ES 3.00 text of five vertex and fragment pairs: lit meshes, their shadow
 * depth, the sky, effects and the interface. The functions return string literals, so the pointers
 * stay valid for the whole run and are not freed. A pair is linked by the names and types of its
 * out and in variables, so a rename must reach both halves. Each literal starts with #version
 * right after the opening parenthesis, because the language wants it on the first line.
 */
#include "engine/render/gl/device/GlShaderSources.h"

namespace engine {

// The per-instance matrix aModel fills locations 3 to 6, one per column. For a model scaled (2, 1,
// 1), the normal (1, 1, 0) is divided to (0.25, 1, 0), multiplied back to (0.5, 1, 0) and
// normalised to about (0.45, 0.89, 0), which stays square to the stretched surface. A zero normal
// becomes straight up instead of dividing by zero.
const char* GlShaderSources::MeshVertex() {
    return R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in mat4 aModel;

uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform float uNormalOffset;

out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vShadow;

void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    // The inverse transpose of rotation times scale, without an inverse:
    // divide by each axis's squared scale. A part scaled to nothing stays finite.
    vec3 scale2 = vec3(dot(aModel[0].xyz, aModel[0].xyz), dot(aModel[1].xyz, aModel[1].xyz),
                       dot(aModel[2].xyz, aModel[2].xyz));
    vec3 normal = mat3(aModel) * (aNormal / max(scale2, vec3(1e-8)));
    float len = length(normal);
    normal = len > 1e-8 ? normal / len : vec3(0.0, 1.0, 0.0);
    vWorld = world.xyz;
    vNormal = normal;
    vColor = aColor;
    // Sampling the shadow a little off the surface keeps lit faces free of acne.
    vShadow = uShadowMatrix * vec4(world.xyz + normal * uNormalOffset, 1.0);
    gl_Position = uViewProjection * world;
}
)";
}

// Points outside the shadow map count as sunlit. The bias grows from once uShadowBias on a face
// toward the sun to nearly three times at a grazing one, and nine compared samples are averaged to
// soften the edge. uShadowStrength 0.7 leaves a fully shadowed point 0.3 of its direct sun, and
// uEmission 1 gives back the unlit base colour. Fog comes last, so it covers unlit surfaces too:
// with a range of 10 to 50, a point 30 away is half fog.
const char* GlShaderSources::MeshFragment() {
    return R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;

in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vShadow;

uniform vec4 uColor;
uniform float uEmission;
uniform float uLit;
uniform float uFogOn;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uCameraPosition;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform float uShadowOn;
uniform float uShadowStrength;
uniform float uShadowBias;
uniform vec2 uShadowTexel;
uniform sampler2DShadow uShadowMap;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;

out vec4 fragColor;

// How the scene's light colours turn into brightness: the ambient is the
// sky's own colour, so it is scaled down to leave room for the sun.
const float AmbientScale = 0.52;
const float SunScale = 0.62;

float SunVisibility(float facing) {
    if (uShadowOn < 0.5) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Faces turned from the sun need a little more offset than faces toward it.
    float z = p.z - uShadowBias * (1.0 + 2.0 * (1.0 - facing));
    float sum = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            sum += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel * 1.25, z));
    return sum / 9.0;
}

vec3 Ambient(vec3 n) {
    return n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y) : mix(uAmbientEquator, uAmbientGround, -n.y);
}

void main() {
    vec4 base = uColor * vColor;
    vec3 color = base.rgb;
    if (uLit > 0.5) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float facing = max(dot(n, -uSunDirection), 0.0);
        float visible = facing > 0.0 ? SunVisibility(facing) : 0.0;
        float sun = facing * mix(1.0, visible, uShadowStrength);
        vec3 light = Ambient(n) * AmbientScale + uSunColor * (sun * SunScale);
        color = mix(base.rgb * light, base.rgb, uEmission);
    }
    if (uFogOn > 0.5) {
        float distance = length(vWorld - uCameraPosition);
        float fog = clamp((distance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0);
        color = mix(color, uFogColor, fog);
    }
    fragColor = vec4(color, base.a);
}
)";
}

// Locations 0 and 3 match MeshVertex, so the same vertex layout can feed both passes. The position
// here has no normal offset; only the lookup in MeshVertex is shifted.
const char* GlShaderSources::ShadowVertex() {
    return R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uShadowMatrix;
void main() {
    gl_Position = uShadowMatrix * (aModel * vec4(aPosition, 1.0));
}
)";
}

// Writes no colour: the rasteriser's own depth is the whole result.
const char* GlShaderSources::ShadowFragment() {
    return R"(#version 300 es
precision mediump float;
void main() {}
)";
}

// Needs no vertex buffer, just a draw of three vertices. Their corners are (-1, -1), (3, -1) and
// (-1, 3), which enclose the whole -1 to 1 square. A z of 0 is mid-depth, not the far plane, so
// draw order or depth state must keep the scene in front.
const char* GlShaderSources::SkyVertex() {
    return R"(#version 300 es
out vec2 vNdc;
void main() {
    // One triangle that covers the screen.
    vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = corner;
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";
}

// Each pixel is taken back to the far plane, and the line from the camera to it gives the view
// direction. The blend is half zenith at a height of 0.275, the middle of the smoothstep. The sun
// direction is negated because it points away from the sun.
const char* GlShaderSources::SkyFragment() {
    return R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 direction = normalize(far.xyz / far.w - uCameraPosition);
    // Below the horizon the sky is the fog colour, so the ground's edge disappears into it.
    float up = clamp(direction.y, 0.0, 1.0);
    vec3 color = mix(uHorizon, uZenith, smoothstep(0.0, 0.55, up));
    float glow = pow(max(dot(direction, -uSunDirection), 0.0), 48.0);
    color += uSunColor * glow * 0.18;
    fragColor = vec4(color, 1.0);
}
)";
}

// Positions arrive already in world space, so there is no model matrix.
const char* GlShaderSources::EffectVertex() {
    return R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vUv = aUv;
    vColor = aColor;
    vWorld = aPosition;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";
}

// The fade expects coordinates centred on 0 with the edge at 1: full up to 0.55, half at 0.775,
// nothing at 1. The colour is not multiplied by alpha, unlike InterfaceFragment's, so the two need
// different blend functions.
const char* GlShaderSources::EffectFragment() {
    return R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform float uParticle;
uniform float uFogOn;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uCameraPosition;
out vec4 fragColor;
void main() {
    // Round, soft-edged dots; ribbons fade toward their edges.
    float shape = uParticle > 0.5 ? 1.0 - smoothstep(0.55, 1.0, length(vUv))
                                  : 1.0 - smoothstep(0.55, 1.0, abs(vUv.y));
    float alpha = vColor.a * shape;
    if (alpha <= 0.002) discard;
    vec3 color = vColor.rgb;
    if (uFogOn > 0.5) {
        float distance = length(vWorld - uCameraPosition);
        color = mix(color, uFogColor, clamp((distance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0));
    }
    fragColor = vec4(color, alpha);
}
)";
}

const char* GlShaderSources::InterfaceVertex() {
    return R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";
}

// Mode 1 reads the red channel as coverage: 0.5 under a colour alpha of 0.8 gives 0.4, which also
// scales the colour. Mode 2 takes a texel that is already premultiplied, so the tint's alpha
// scales all four channels once. Any other value fills with the vertex colour and reads no
// texture.
const char* GlShaderSources::InterfaceFragment() {
    return R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform int uMode;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    // Output is premultiplied by alpha, as sprite atlases store their pixels.
    if (uMode == 1) {
        float alpha = texture(uTexture, vUv).r * vColor.a;
        fragColor = vec4(vColor.rgb * alpha, alpha);
    } else if (uMode == 2) {
        vec4 texel = texture(uTexture, vUv);
        fragColor = vec4(texel.rgb * vColor.rgb, texel.a) * vColor.a;
    } else {
        fragColor = vec4(vColor.rgb * vColor.a, vColor.a);
    }
}
)";
}

} // namespace engine
