// Built-in GLSL ES 3.00 sources of the GL renderer (internal).
#pragma once

namespace fb::glsl {

// Vertex attributes shared by every mesh program.
//   0 position, 1 normal, 2 uv, 3 colour (normalised bytes),
//   4..7 instance model matrix columns, 8 instance colour.
inline constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 i_m0;
layout(location = 5) in vec4 i_m1;
layout(location = 6) in vec4 i_m2;
layout(location = 7) in vec4 i_m3;
layout(location = 8) in vec4 i_color;
uniform mat4 u_viewProj;
uniform vec4 _MainTex_ST;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
    mat4 model = mat4(i_m0, i_m1, i_m2, i_m3);
    vec4 wp = model * vec4(a_position, 1.0);
    // Inverse-transpose for translate-rotate-scale matrices: divide by scale squared.
    vec3 s2 = vec3(dot(i_m0.xyz, i_m0.xyz), dot(i_m1.xyz, i_m1.xyz), dot(i_m2.xyz, i_m2.xyz));
    v_normal = mat3(model) * (a_normal / max(s2, vec3(1e-12)));
    v_worldPos = wp.xyz;
    v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
    v_color = a_color * i_color;
    gl_Position = u_viewProj * wp;
}
)";

// Shared by the lit and unlit fragment programs, compiled with FOG defined
// (0 off, 1 linear, 2 exponential, 3 exponential squared).
inline constexpr const char* kFragmentCommon = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _EmissionColor;
uniform vec3 u_cameraPos;
uniform vec4 u_fog;        // mode (0 off, 1 linear, 2 exp, 3 exp2), density, start, end
uniform vec3 u_fogColor;
vec3 applyFog(vec3 c) {
#if FOG == 0
    return c;
#else
    float d = length(u_cameraPos - v_worldPos);
#if FOG == 1
    float f = clamp((u_fog.w - d) / max(u_fog.w - u_fog.z, 1e-4), 0.0, 1.0);
#elif FOG == 2
    float f = exp(-u_fog.y * d);
#else
    float f = exp(-(u_fog.y * d) * (u_fog.y * d));
#endif
    return mix(u_fogColor, c, f);
#endif
}
)";

// Compiled with LIGHTS (0-4, the lights of the draw), DIRECTIONAL_LIGHTS (how
// many of them, first, are directional; the rest are point lights) and SHADOW
// (0 none, 1 one tap, 2 four taps) defined; light 0 is the shadowed one.
inline constexpr const char* kLitFragment = R"(
uniform float _Glossiness;
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
uniform vec4 u_lightPos[4];   // w 0: direction the light travels; w 1: position
uniform vec4 u_lightColor[4]; // rgb * intensity, a = range
uniform mat4 u_shadowMatrix;
uniform sampler2DShadow u_shadowMap;
uniform vec4 u_shadowParams; // strength, normal offset, texel size, fade distance
#ifdef DISSOLVE
uniform float _Dissolve;
uniform vec4 _EdgeColor;
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), u.y);
}
#endif

float shadowAt(vec3 n) {
#if SHADOW == 0
    return 1.0;
#else
    vec4 sc = u_shadowMatrix * vec4(v_worldPos + n * u_shadowParams.y, 1.0);
    vec3 c = sc.xyz / sc.w;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
#if SHADOW == 2
    float t = u_shadowParams.z;
    float s = 0.25 * (texture(u_shadowMap, vec3(c.xy + vec2(-0.7, -0.3) * t, c.z)) +
                      texture(u_shadowMap, vec3(c.xy + vec2(0.3, -0.7) * t, c.z)) +
                      texture(u_shadowMap, vec3(c.xy + vec2(0.7, 0.3) * t, c.z)) +
                      texture(u_shadowMap, vec3(c.xy + vec2(-0.3, 0.7) * t, c.z)));
#else
    float s = texture(u_shadowMap, c);
#endif
    float d = length(u_cameraPos - v_worldPos);
    float fade = clamp((u_shadowParams.w - d) / (0.15 * u_shadowParams.w), 0.0, 1.0);
    return mix(1.0, s, u_shadowParams.x * fade);
#endif
}

void main() {
    vec4 albedo = texture(_MainTex, v_uv) * _Color * v_color;
    vec3 emission = _EmissionColor.rgb;
#ifdef DISSOLVE
    float nz = noise(v_uv * 9.0) * 0.7 + noise(v_uv * 23.0) * 0.3;
    if (nz < _Dissolve) discard;
    float edge = 1.0 - smoothstep(0.0, 0.06, nz - _Dissolve);
    emission += _EdgeColor.rgb * edge * step(0.001, _Dissolve);
#endif
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(u_cameraPos - v_worldPos);
    vec3 diffuse = mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5);
    vec3 spec = vec3(0.0);
    float gloss = clamp(_Glossiness, 0.0, 1.0);
    float power = exp2(2.0 + 9.0 * gloss);
    for (int i = 0; i < LIGHTS; ++i) {
        vec3 L;
        float att = 1.0;
        if (i < DIRECTIONAL_LIGHTS) {
            L = -u_lightPos[i].xyz;
        } else {
            vec3 d = u_lightPos[i].xyz - v_worldPos;
            float dist = length(d);
            L = d / max(dist, 1e-4);
            float k = clamp(1.0 - dist / max(u_lightColor[i].a, 1e-4), 0.0, 1.0);
            att = k * k;
        }
        float ndl = max(dot(n, L), 0.0);
        float sh = i == 0 ? shadowAt(n) : 1.0;
        diffuse += u_lightColor[i].rgb * ndl * att * sh;
        vec3 h = normalize(L + v);
        spec += u_lightColor[i].rgb * pow(max(dot(n, h), 0.0), power) * gloss * att * sh * step(0.0001, ndl);
    }
    vec3 c = albedo.rgb * diffuse + spec * 0.6 + emission;
    fragColor = vec4(applyFog(c), albedo.a);
}
)";

// A fragment body without its own #version: it uses _MainTex, v_uv, v_color and applyFog from
// kFragmentCommon, so that text, a #version line and a FOG define must come before it, with
// #version first as GLSL ES demands. Emission is added before the fog, so glowing surfaces also
// fade into the fog colour, while alpha passes through unfogged. With linear fog from 0 to 300 and
// a surface 150 away, f is 0.5 and the result is half surface, half fog colour.
inline constexpr const char* kUnlitFragment = R"(
void main() {
    vec4 c = texture(_MainTex, v_uv) * _Color * v_color;
    fragColor = vec4(applyFog(c.rgb + _EmissionColor.rgb), c.a);
}
)";

// Has no colour output, since a depth-only pass needs just the depth that the rasteriser writes.
// Vertex outputs that it does not declare are simply dropped, which GLSL ES 3.00 allows. It
// samples no texture and has no discard, so a surface drawn with it fills its whole outline in the
// depth map, whatever its own shader would cut away.
inline constexpr const char* kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Builds one oversized triangle from gl_VertexID alone, so it reads no vertex attributes; the draw
// must use three vertices counted from 0. Ids 0, 1 and 2 give p = (0,0), (2,0) and (0,2), hence
// corners (-1,-1), (3,-1) and (-1,3). The part inside the screen runs over uv 0 to 1 exactly, and
// a single triangle has no diagonal seam as two would. Clip z is 0, the middle of the depth range,
// so depth testing against the target can still reject it.
inline constexpr const char* kFullScreenVertex = R"(#version 300 es
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Links with kFullScreenVertex through v_uv, whose name and type must match on both sides. Colour
// and alpha are passed on as sampled, without tint or fog, so blending state decides whether the
// target is replaced or mixed. When source and target differ in size, the texture's own filter
// does the scaling.
inline constexpr const char* kCopyFragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv); }
)";

// Screen-space quads: pixels in, colour x texture out. Mode 0 = colour x
// texture, 1 = alpha-only glyphs, 2 = solid colour (the texture is not read,
// so such quads join a draw of any texture).
inline constexpr const char* kOverlayVertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in float a_mode;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
flat out float v_mode;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_mode = a_mode;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The mode arrives as a float, so it is compared against 0.5 and 1.5 instead of for equality;
// being flat, it takes one value per triangle and is never blended between vertices. Mode 0 falls
// through to t * v_color. Mode 1 keeps the vertex rgb and scales only alpha: colour (1, 0, 0, 0.5)
// over a texel alpha of 0.5 gives (1, 0, 0, 0.25). Mode 2 sets t to white, so the same last
// product yields the plain vertex colour. A new mode must keep these thresholds apart.
inline constexpr const char* kOverlayFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
flat in float v_mode;
uniform sampler2D u_tex;
out vec4 fragColor;
void main() {
    vec4 t = v_mode > 1.5 ? vec4(1.0) : texture(u_tex, v_uv);
    fragColor = v_mode > 0.5 && v_mode < 1.5 ? vec4(v_color.rgb, v_color.a * t.a) : t * v_color;
}
)";

} // namespace fb::glsl
