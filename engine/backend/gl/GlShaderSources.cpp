/*
 * Returns GLSL ES 3.00 source text as string literals, in vertex and fragment pairs for five
 * programs: meshes, shadow map, sky, effects and interface. Within a pair, the vertex stage's
 * outputs reach the fragment stage by name, so a varying must be renamed or retyped on both sides
 * together. The mesh and shadow programs are tied as well: they share attribute locations 0 and 3,
 * the shadow matrix and the wind formula. Each literal opens with its #version directive because
 * GLSL ES accepts nothing, not even a blank line, before it.
 */
#include "engine/backend/gl/GlShaderSources.h"

namespace engine {

// The matrix attribute fills locations 3 to 6, one per column, so no other attribute may use
// those. Dividing the normal by squared scale keeps it perpendicular on stretched parts: with
// scale (2, 1, 1), normal (1, 1, 0) becomes (0.25, 1, 0), then (0.5, 1, 0) after the matrix, at
// right angles to the stretched edge (2, -1, 0). Wind acts after the model matrix, so the lean
// grows with world height and is zero at or below y = 0.
const char* GlShaderSources::MeshVertex() {
    return R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in mat4 aModel;

uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform float uNormalOffset;
uniform float uWind;
uniform float uSeconds;

out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vShadow;

// Batched foliage leans from the ground up, on the beat Wind::Lean gives a
// part standing where this vertex is.
vec3 Leaned(vec3 world) {
    float beat = uSeconds * 1.3 + world.x * 0.61 + world.z * 0.37;
    float lean = 0.035 * sin(beat) + 0.012 * sin(beat * 2.3 + 1.0);
    return world + vec3(-0.6, 0.0, 0.8) * (lean * max(world.y, 0.0) * 0.5);
}

void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    if (uWind > 0.5) world.xyz = Leaned(world.xyz);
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
        // Past the fog's end the sky dome stands, its horizon exactly where
        // the ground is that far away: leave it the pixel, or the ground's
        // far edge shows as a line of fog across the sky above it.
        if (distance >= uFogRange.y) discard;
        float fog = clamp((distance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0);
        color = mix(color, uFogColor, fog);
    }
    fragColor = vec4(color, base.a);
}
)";
}

// The wind numbers must equal those in MeshVertex, or a leaning plant and its shadow drift apart.
// The beat is taken from the position before it is moved, as it is there. The normal offset is
// left out on purpose: it shifts only the point where the mesh program looks the shadow up, not
// the depth stored here.
const char* GlShaderSources::ShadowVertex() {
    return R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uShadowMatrix;
uniform float uWind;
uniform float uSeconds;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    if (uWind > 0.5) {
        // As the mesh program leans batched foliage, so its shadow follows.
        float beat = uSeconds * 1.3 + world.x * 0.61 + world.z * 0.37;
        float lean = 0.035 * sin(beat) + 0.012 * sin(beat * 2.3 + 1.0);
        world.xyz += vec3(-0.6, 0.0, 0.8) * (lean * max(world.y, 0.0) * 0.5);
    }
    gl_Position = uShadowMatrix * world;
}
)";
}

// The body is empty because depth comes from the rasterized position without any help, yet OpenGL
// ES will not link a drawing program that lacks a fragment stage.
const char* GlShaderSources::ShadowFragment() {
    return R"(#version 300 es
precision mediump float;
void main() {}
)";
}

// Needs no vertex attributes, just a draw of three vertices: IDs 0, 1 and 2 give (-1, -1), (3, -1)
// and (-1, 3). With z equal to w the depth is exactly 1.0, so over a buffer cleared to 1.0 the
// depth test must accept equal values or no sky appears.
const char* GlShaderSources::SkyVertex() {
    return R"(#version 300 es
out vec2 vNdc;
void main() {
    // One triangle that covers the screen, on the far plane: drawn after the
    // opaque scene, it shades only the pixels nothing else covered.
    vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = corner;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";
}

// Each pixel's view ray comes from unprojecting its far-plane point, and its angles place it on
// the dome. Clouds sit one to a slot of 2 pi / 30, about 0.209 radians, with centres kept between
// 0.2 and 0.8 of it. A large cloud reaches about 0.048 to one side, past the 0.042 left to the
// slot's edge, so both neighbours are tested too, or clouds would be cut at the seams. Where they
// overlap, the greatest coverage wins. With uClouds at 0.5, a cloud whose hash is 0.3 shows and
// one at 0.7 does not.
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
uniform float uDip;      // the dome's horizon below eye level, radians
uniform float uRotation; // the dome's turn about the vertical, radians
uniform float uClouds;   // 0..1
uniform vec3 uCloudColor;
out vec4 fragColor;

const float Pi = 3.14159265;
const float CloudCount = 30.0;

float Hash(float n) { return fract(sin(n * 12.9898) * 43758.5453); }

// An octagon of `radius` around `centre`: a low-poly puff. 1 inside, 0
// outside, with a soft rim of `soft`.
float Puff(vec2 p, vec2 centre, float radius, float soft) {
    vec2 d = abs(p - centre);
    float k = max(max(d.x, d.y), (d.x + d.y) * 0.7071);
    return 1.0 - smoothstep(radius - soft, radius, k);
}

// Cloud `index` at a point of the dome (azimuth, elevation above its horizon),
// as coverage in .x and shading (1 lit top, lower facets darker) in .y.
vec2 Cloud(float index, vec2 p) {
    float wrapped = mod(index, CloudCount);
    float azimuth = (wrapped + 0.2 + 0.6 * Hash(wrapped)) * (2.0 * Pi / CloudCount);
    float size = 0.016 + 0.012 * Hash(wrapped + 7.1);
    float height = 0.016 + 0.03 * Hash(wrapped + 3.7);
    vec2 q = vec2(mod(p.x - azimuth + Pi, 2.0 * Pi) - Pi, p.y - height);
    if (abs(q.x) > size * 3.0) return vec2(0.0);
    float base = -size * 0.45; // flat bottoms
    if (q.y < base) return vec2(0.0);
    float soft = size * 0.12;
    float c = Puff(q, vec2(0.0, size * 0.15), size, soft);
    c = max(c, Puff(q, vec2(-size * 1.05, -size * 0.1), size * 0.68, soft));
    c = max(c, Puff(q, vec2(size * 1.0, -size * 0.15), size * 0.62, soft));
    c = max(c, Puff(q, vec2(size * 0.45, size * 0.45), size * 0.55, soft));
    c *= smoothstep(base, base + soft, q.y);
    // Two flat tones, split across the middle: the top faces the sun.
    float shade = q.y > size * 0.05 ? 1.0 : 0.86;
    // Fewer clouds on a clearer day: each has its own threshold.
    c *= step(Hash(wrapped + 11.3), uClouds);
    return vec2(c, shade);
}

void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 direction = normalize(far.xyz / far.w - uCameraPosition);
    // Elevation above the dome's horizon; below it the sky is the fog
    // colour, so the ground's edge disappears into it.
    float elevation = asin(clamp(direction.y, -1.0, 1.0)) + uDip;
    if (elevation <= 0.0) {
        fragColor = vec4(uHorizon, 1.0);
        return;
    }
    // The camera looks down on the world and sees only the lowest few degrees
    // of the dome, so the colour deepens quickly above the haze line.
    vec3 color = mix(uHorizon, uZenith, smoothstep(0.0, 0.16, elevation));
    float glow = pow(max(dot(direction, -uSunDirection), 0.0), 48.0);
    color += uSunColor * glow * 0.18;

    if (uClouds > 0.0 && elevation < 0.2) {
        vec2 p = vec2(atan(direction.x, direction.z) + uRotation, elevation);
        float slot = floor(mod(p.x, 2.0 * Pi) / (2.0 * Pi / CloudCount));
        vec2 cloud = vec2(0.0);
        for (float i = -1.0; i <= 1.0; i += 1.0) {
            vec2 c = Cloud(slot + i + CloudCount, p);
            if (c.x > cloud.x) cloud = c;
        }
        vec3 tone = mix(mix(uHorizon, uCloudColor, 0.55), uCloudColor, cloud.y > 0.9 ? 1.0 : 0.0);
        color = mix(color, tone, cloud.x * 0.92);
    }
    fragColor = vec4(color, 1.0);
}
)";
}

// Positions arrive already in world space, so there is no model matrix, and the same position goes
// on unchanged for measuring fog distance.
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

// The slot travels as a float, and rounding guards against a value such as 1.9999 being cut to 1;
// -1 stays -1, which means untextured. It is passed flat because a blend of two slots would name
// the wrong atlas, so all corners of a triangle should carry the same slot.
const char* GlShaderSources::InterfaceVertex() {
    return R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSlot;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
flat out int vSlot;
void main() {
    vUv = aUv;
    vColor = aColor;
    vSlot = int(floor(aSlot + 0.5));
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";
}

// The samplers are separate and picked by branches because GLSL ES 3.00 does not allow a sampler
// array to be indexed by a varying. Slots must stay below 4, and any mode other than 1 is read as
// a sprite. A sprite texel (0.5, 0, 0, 0.5) under a white tint of alpha 0.5 gives (0.25, 0, 0,
// 0.25): colour and alpha scale together, so blending must not multiply by source alpha again.
const char* GlShaderSources::InterfaceFragment() {
    return R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
flat in int vSlot;
// A batch samples up to four atlases; each slot says how to read its texels.
uniform sampler2D uTexture0;
uniform sampler2D uTexture1;
uniform sampler2D uTexture2;
uniform sampler2D uTexture3;
uniform int uModes[4]; // 1: coverage (glyphs), 2: premultiplied colour (sprites)
out vec4 fragColor;

vec4 Texel(int slot) {
    // Atlases have no mipmaps, so the level is given and any branch may sample.
    if (slot == 0) return textureLod(uTexture0, vUv, 0.0);
    if (slot == 1) return textureLod(uTexture1, vUv, 0.0);
    if (slot == 2) return textureLod(uTexture2, vUv, 0.0);
    return textureLod(uTexture3, vUv, 0.0);
}

void main() {
    // Output is premultiplied by alpha, as sprite atlases store their pixels.
    if (vSlot < 0) {
        fragColor = vec4(vColor.rgb * vColor.a, vColor.a);
    } else if (uModes[vSlot] == 1) {
        float alpha = Texel(vSlot).r * vColor.a;
        fragColor = vec4(vColor.rgb * alpha, alpha);
    } else {
        vec4 texel = Texel(vSlot);
        fragColor = vec4(texel.rgb * vColor.rgb, texel.a) * vColor.a;
    }
}
)";
}

} // namespace engine
