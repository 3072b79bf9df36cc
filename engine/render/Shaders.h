/*
 * Holds the shader text for shadow depth, lit meshes, sky, unlit coloured geometry and the final
 * post pass. Sources that start with a #version line compile as they stand; the others need one
 * put in front, together with any #define of their variant. The fragment sources for meshes, sky
 * and coloured geometry also call functions or read uniforms declared in kLighting, so that block
 * must come between the version line and their own text. Meshes and coloured geometry fog
 * themselves through the same function, and the post pass then works on the finished colour and
 * depth textures.
 */
#pragma once
// GLSL sources of the renderer's programs (OpenGL 3.3 core).

namespace engine::shaders {

// Shared declarations and helpers, with no main of its own. The fog factor f is the share of the
// surface colour that remains: with a range of 10 to 60, a point 35 away keeps half of it. With
// the sky on, the haze is the sky's colour in that same direction, so far objects melt into what
// is behind them. The sky blend is cubic: at dir.y = 0.5 only an eighth of the horizon colour is
// left. The 1e-4 floors avoid dividing by zero for an empty range or a point at the eye.
// uPointCount must not exceed the arrays' 8 entries.
inline constexpr const char* kLighting = R"(
uniform vec3 uCameraPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform int uPointCount;
uniform vec4 uPointPosRange[8];
uniform vec3 uPointColor[8];
uniform int uFogOn;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform int uSkyOn;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyZenith;

vec3 SkyColor(vec3 dir) {
    // Leaves the horizon colour quickly, as a clear sky does; below the horizon stays at it.
    float up = 1.0 - clamp(dir.y, 0.0, 1.0);
    return mix(uSkyZenith, uSkyHorizon, up * up * up);
}

vec3 ApplyFog(vec3 c, vec3 world) {
    if (uFogOn == 0) return c;
    vec3 toPoint = world - uCameraPos;
    float d = length(toPoint);
    float span = max(uFogRange.y - uFogRange.x, 1e-4);
    float f = clamp((uFogRange.y - d) / span, 0.0, 1.0);
    vec3 haze = uSkyOn != 0 ? SkyColor(toPoint / max(d, 1e-4)) : uFogColor;
    return mix(haze, c, f);
}
)";

// Locations 3 to 6 carry the columns of the instance's matrix. Dividing the normal by the squared
// column lengths and then multiplying by the matrix leaves a net division by the scale: with scale
// (2, 1, 1) the normal (1, 1, 0) becomes (0.25, 1, 0), then (0.5, 1, 0). This holds only while the
// columns are perpendicular, so a sheared matrix would tilt the normals. The 1e-12 floor covers an
// axis scaled to zero. vNormal is not of unit length and the fragment stage normalises it, but
// vLightNormal is normalised here because the shadow lookup uses its length as an offset.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec3 vEmission;
#ifdef SHADOWS
uniform mat4 uLightView;
out vec3 vLight;
out vec3 vLightNormal;
#endif
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPos, 1.0);
    vWorld = world.xyz;
    // The inverse transpose of rotation x scale, without inverting a matrix per vertex.
    mat3 m = mat3(model);
    vec3 invScale2 = 1.0 / max(vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])), vec3(1e-12));
    vNormal = m * (aNormal * invScale2);
    vColor = iColor;
    vEmission = iEmission.rgb;
#ifdef SHADOWS
    // In the sun's view space, which the cascades share; each cascade scales it into its own map.
    vLight = (uLightView * world).xyz;
    vLightNormal = mat3(uLightView) * normalize(vNormal);
#endif
    gl_Position = uViewProj * world;
}
)";

// The mesh program comes in variants by #define (in both of its shaders), because the software
// rasteriser pays for a branch even when a uniform skips it: SHADOWS (receives the sun's cascaded shadow maps;
// SOFT_SHADOWS takes four filtered taps half a texel apart instead of one) and POINT_LIGHTS.
inline constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vEmission;
out vec4 outColor;

#ifdef SHADOWS
in vec3 vLight;
in vec3 vLightNormal;
uniform sampler2DShadow uShadowMap;  // the cascades' tiles side by side
uniform vec4 uCascadeScale[4];  // xyz: the sun's view space -> the cascade's tile of the map; w: the normal offset
uniform vec3 uCascadeBias[4];
uniform vec4 uCascadeRect[4];   // the tile, less half a texel: what lies outside is lit
uniform vec4 uCascadeEnd;    // view depth where each cascade hands over; the last one's is out of reach
uniform vec4 uCascadeBlend;  // over how many metres before its end
uniform vec3 uShadowOrigin;
uniform vec3 uShadowForward;
uniform float uShadowDistance;

float SunVisibility() {
    vec3 fromEye = vWorld - uShadowOrigin;
    float depth = dot(fromEye, uShadowForward);
    // Over the last metres of a cascade a growing share of pixels, in a fine fixed pattern, looks up
    // the next one: the change of texel size blends instead of leaving a seam, at one lookup a pixel
    // (the software rasteriser runs both sides of a branch).
    float dither = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    vec4 past = step(uCascadeEnd, vec4(depth) + uCascadeBlend * (1.0 - dither));
    float cascade = past.x + past.y + past.z;
    // Picked by arithmetic, not by indexing with a per-pixel number, which the software rasteriser
    // pays dearly for.
    vec4 pick = vec4(equal(vec4(cascade), vec4(0.0, 1.0, 2.0, 3.0)));
    vec4 scale = uCascadeScale[0] * pick.x + uCascadeScale[1] * pick.y + uCascadeScale[2] * pick.z + uCascadeScale[3] * pick.w;
    vec3 bias = uCascadeBias[0] * pick.x + uCascadeBias[1] * pick.y + uCascadeBias[2] * pick.z + uCascadeBias[3] * pick.w;
    vec4 rect = uCascadeRect[0] * pick.x + uCascadeRect[1] * pick.y + uCascadeRect[2] * pick.z + uCascadeRect[3] * pick.w;
    // Looked up a little off the surface, so a face does not shadow itself.
    vec3 p = (vLight + vLightNormal * scale.w) * scale.xyz + bias;
    vec2 inTile = step(rect.xy, p.xy) * step(p.xy, rect.zw);
    p.xy = clamp(p.xy, rect.xy, rect.zw);
#ifdef SOFT_SHADOWS
    vec2 t = 0.5 / vec2(textureSize(uShadowMap, 0));
    float lit = 0.25 * (texture(uShadowMap, p + vec3(-t.x, -t.y, 0.0)) + texture(uShadowMap, p + vec3(t.x, -t.y, 0.0)) +
                        texture(uShadowMap, p + vec3(-t.x, t.y, 0.0)) + texture(uShadowMap, p + vec3(t.x, t.y, 0.0)));
#else
    float lit = texture(uShadowMap, p);
#endif
    lit = mix(1.0, lit, inTile.x * inTile.y);
    // Fades out over the last part of the covered distance instead of ending in a line.
    float fade = clamp((length(fromEye) / uShadowDistance - 0.85) / 0.15, 0.0, 1.0);
    return mix(lit, 1.0, fade);
}
#endif

void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(uCameraPos - vWorld);
    // Sky light from above, less bounce from below, so the faces of a box differ even in shade.
    vec3 light = uAmbient * mix(0.55, 1.2, n.y * 0.5 + 0.5);
    // Wrapped diffuse: the sun's light rolls a little past the edge instead of stopping hard.
    float sun = max((dot(n, -uSunDir) + 0.3) / 1.3, 0.0);
#ifdef SHADOWS
    sun *= SunVisibility();
#endif
    light += sun * uSunColor;
    // A faint rim of sky light on edges turned away from the eye keeps outlines readable.
    float rim = 1.0 - max(dot(n, toEye), 0.0);
    light += uAmbient * (0.35 * rim * rim * rim);
#ifdef POINT_LIGHTS
    for (int i = 0; i < uPointCount; ++i) {
        vec3 toLight = uPointPosRange[i].xyz - vWorld;
        float d = length(toLight);
        float range = max(uPointPosRange[i].w, 1e-4);
        float att = clamp(1.0 - (d / range) * (d / range), 0.0, 1.0);
        light += max(dot(n, toLight / max(d, 1e-4)), 0.0) * uPointColor[i] * att * att;
    }
#endif
    vec3 c = vColor.rgb * light + vEmission;
    outColor = vec4(ApplyFog(c, vWorld), vColor.a);
}
)";

// Depth only, from the sun.
inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0));
}
)";

// Needs no output: the rasteriser supplies the depth that is tested and written, and there is no
// colour to produce. The stage exists only to complete the program.
inline constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// The sky behind a perspective view: a full-screen triangle on the far plane, drawn after the opaque
// meshes so only uncovered pixels pay for it.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
uniform vec3 uEye;
out vec3 vRay;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vRay = far.xyz - uEye * far.w;  // linear across the screen, unlike far.xyz / far.w
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Needs kLighting in front for SkyColor and the sun's uniforms. The ray is normalised per pixel
// because it arrives interpolated. Four octaves of noise with halving amplitudes add up to at most
// 0.9375, and the odd scale and shift keep their grids from lining up. uClouds lowers the
// threshold: at 0.4, cover starts at density 0.4 and is full at 0.7. Adding 0.12 to dir.y keeps
// the layer's coordinates finite at the horizon. A black sun gets a zero tint instead of a
// division by zero, so it shows neither glow nor disc.
inline constexpr const char* kSkyFragment = R"(
in vec3 vRay;
uniform float uClouds;
out vec4 outColor;

float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }

float ValueNoise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), u.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), u.x), u.y);
}

float CloudDensity(vec2 p) {
    float sum = 0.0, amplitude = 0.5;
    for (int i = 0; i < 4; ++i) {
        sum += amplitude * ValueNoise(p);
        p = p * 2.03 + vec2(17.3, 9.1);
        amplitude *= 0.5;
    }
    return sum;
}

void main() {
    vec3 dir = normalize(vRay);
    vec3 c = SkyColor(dir);
    vec3 toSun = -uSunDir;
    float sunStrength = max(max(uSunColor.r, uSunColor.g), uSunColor.b);
    vec3 sunTint = sunStrength > 1e-3 ? uSunColor / sunStrength : vec3(0.0);
    float facing = max(dot(dir, toSun), 0.0);
    // A soft glow round the sun, then its disc (about three degrees across) with a soft rim.
    c += sunTint * (0.25 * pow(facing, 64.0) + 0.2 * pow(facing, 6.0) * (1.0 - dir.y * 0.5));
    float disc = smoothstep(0.99955, 0.99975, facing);
    c = mix(c, mix(vec3(1.0), sunTint, 0.25), disc * min(sunStrength, 1.0));
    if (uClouds > 0.0 && dir.y > 0.0) {
        // A flat layer overhead: far clouds crowd towards the horizon and fade into its haze.
        vec2 layer = dir.xz / (dir.y + 0.12) * 1.6;
        float density = CloudDensity(layer);
        float cover = smoothstep(1.0 - uClouds, 1.0 - uClouds + 0.3, density + 0.2);
        cover *= smoothstep(0.0, 0.2, dir.y);
        // Lit on the sun's side, greyer in their thick middles.
        vec3 cloud = mix(vec3(0.78, 0.8, 0.84), vec3(1.0), 0.5 + 0.5 * facing) * (1.0 - 0.18 * smoothstep(0.55, 0.9, density));
        c = mix(c, mix(cloud, uSkyHorizon, 0.25), cover * 0.9);
    }
    outColor = vec4(c, 1.0);
}
)";

// There is no model matrix: positions must already be in world space, both for the projection and
// because vWorld feeds the fog distance. Local-space points therefore have to be transformed
// before they are put in the vertex buffer.
inline constexpr const char* kColorVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec4 vColor;
out vec2 vUv;
void main() {
    vWorld = aPos;
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Unlit, but fogged, so kLighting must come first. Fog changes only the colour and leaves alpha
// alone. With uSoft set, vUv is read as an offset from the centre: full alpha up to length 0.55,
// half at 0.775, none from 1. On a quad running from -1 to 1 the corners lie at about 1.41, so
// they vanish and the shape comes out round. Nearly transparent pixels are discarded before the
// fog is worked out, and so write neither colour nor depth.
inline constexpr const char* kColorFragment = R"(
in vec3 vWorld;
in vec4 vColor;
in vec2 vUv;
uniform int uSoft;
out vec4 outColor;
void main() {
    float a = vColor.a;
    if (uSoft != 0) a *= 1.0 - smoothstep(0.55, 1.0, length(vUv));
    if (a <= 0.002) discard;
    outColor = vec4(ApplyFog(vColor.rgb, vWorld), a);
}
)";

// Draws from gl_VertexID alone, without vertex attributes, and expects three vertices. Ids 0, 1
// and 2 give p = (0, 0), (2, 0) and (0, 2), which land at (-1, -1), (3, -1) and (-1, 3) in clip
// space. That one triangle covers the whole screen, and vUv runs from 0 to 1 over the visible
// part. The core profile still requires a vertex array object to be bound, even an empty one.
inline constexpr const char* kPostVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// LinearDepth undoes a perspective projection: with near 1 and far 100, stored depths 0 and 1 give
// 1 and 100. An orthographic depth would come out wrong. With focus 10 and range 5, a depth of
// 12.5 gives coc 0.5 and a blur radius of up to 3 steps of uTexel. The twelve taps turn by the
// golden angle, and the square root spreads them evenly over the disc. Night vision comes second,
// so it tints the blurred picture; its 0.06 lifts black areas, and the corners drop to 0.4 of the
// centre.
inline constexpr const char* kPostFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uColor;
uniform sampler2D uDepth;
uniform float uNight;
uniform int uDof;
uniform vec2 uTexel;
uniform float uNear;
uniform float uFar;
uniform float uFocus;
uniform float uFocusRange;
out vec4 outColor;

float LinearDepth(float d) {
    float z = d * 2.0 - 1.0;
    return 2.0 * uNear * uFar / (uFar + uNear - z * (uFar - uNear));
}

void main() {
    vec3 c = texture(uColor, vUv).rgb;
    if (uDof != 0) {
        // Cheap depth of field: a disc blur whose radius grows with the distance from the focus.
        float coc = clamp(abs(LinearDepth(texture(uDepth, vUv).r) - uFocus) / max(uFocusRange, 1e-3), 0.0, 1.0);
        if (coc > 0.02) {
            vec3 sum = c;
            float weight = 1.0;
            for (int i = 0; i < 12; ++i) {
                float a = float(i) * 2.39996;
                float r = sqrt(float(i + 1) / 12.0) * coc * 6.0;
                sum += texture(uColor, vUv + vec2(cos(a), sin(a)) * r * uTexel).rgb;
                weight += 1.0;
            }
            c = sum / weight;
        }
    }
    if (uNight > 0.0) {
        float l = dot(c, vec3(0.299, 0.587, 0.114));
        vec2 p = vUv * 2.0 - 1.0;
        vec3 green = vec3(0.25, 1.0, 0.3) * (l * 1.5 + 0.06) * (1.0 - 0.3 * dot(p, p));
        c = mix(c, clamp(green, 0.0, 1.0), clamp(uNight, 0.0, 1.0));
    }
    outColor = vec4(c, 1.0);
}
)";

}  // namespace engine::shaders
