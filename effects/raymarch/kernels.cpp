/*
 * Builds the GLSL sources of two ray-marching compute kernels, each at three quality levels. A
 * source is joined from the version line, the level's defines, a shared opening with the camera
 * ray, and the body for shapes or for the fractal. The order matters, because the later texts use
 * names such as PICTURE_FORMAT, EPSILON and MAX_STEPS that the defines supply. Both bodies begin a
 * ray where it enters a bounding sphere, step forward by a distance estimate and shade after the
 * march has ended. The finished texts are kept for the whole run and handed out by reference.
 */
#include "effects/raymarch/kernels.h"

namespace fb::raymarch {

namespace {

// What both kernels start with (after the level's settings): one thread per
// pixel in 8 x 8 groups, the picture they write and the camera's ray through a
// pixel.
constexpr const char* kCommon = R"(precision highp float;
precision highp int;
layout(local_size_x = 8, local_size_y = 8) in;

layout(PICTURE_FORMAT, binding = 0) writeonly uniform highp image2D Destination;
uniform mat4 _CameraToWorld;
uniform mat4 _CameraInverseProjection;

// The camera's ray through the centre of pixel `id` of a picture of `size`.
void cameraRay(ivec2 id, ivec2 size, out vec3 origin, out vec3 dir) {
    vec2 ndc = (vec2(id) + 0.5) / vec2(size) * 2.0 - 1.0;
    vec4 nearP = _CameraInverseProjection * vec4(ndc, -1.0, 1.0);
    vec4 farP = _CameraInverseProjection * vec4(ndc, 1.0, 1.0);
    origin = (_CameraToWorld * vec4(nearP.xyz / nearP.w, 1.0)).xyz;
    dir = normalize((_CameraToWorld * vec4(farP.xyz / farP.w, 1.0)).xyz - origin);
}
)";

// A record is 13 consecutive 32-bit words, 52 bytes, with type, operation and child count stored
// as integer bits; the CPU records must keep this order and size. Children follow their parent: a
// parent at record 0 with two children puts the next parent at record 3. Children are combined
// into their parent first, then the group into the scene. Blending two distances of 0.2 at
// strength 0.4 gives h = 0.5 and 0.2 - 0.4 * 0.25 = 0.1, which fills the seam. The least shadow
// stride is 0.04 at 40 steps and 0.16 at 10, so either full march covers at least 1.6.
constexpr const char* kShapesBody = R"(uniform highp sampler2D Source;
// 13 words per shape: position, scale, colour, type, operation, blend, children.
layout(std430, binding = 0) readonly buffer Shapes { float shapes[]; };
uniform int numShapes;
uniform vec4 _Light;
uniform bool positionLight;

const float maxDst = 30.0; // kernels.h: kMaxDistance
const float epsilon = EPSILON;
const int maxSteps = MAX_STEPS;
const int shadowSteps = SHADOW_STEPS;
const float shadowBias = 0.05;
// The shortest shadow step: fewer steps stride further, so they reach as far.
const float shadowStride = 0.04 * 40.0 / float(max(shadowSteps, 1));

struct Shape {
    vec3 position, size, colour;
    int shapeType, operation, numChildren;
    float blendStrength;
};

Shape shapeAt(int i) {
    int b = i * 13;
    Shape s;
    s.position = vec3(shapes[b], shapes[b + 1], shapes[b + 2]);
    s.size = vec3(shapes[b + 3], shapes[b + 4], shapes[b + 5]);
    s.colour = vec3(shapes[b + 6], shapes[b + 7], shapes[b + 8]);
    s.shapeType = floatBitsToInt(shapes[b + 9]);
    s.operation = floatBitsToInt(shapes[b + 10]);
    s.blendStrength = shapes[b + 11];
    s.numChildren = floatBitsToInt(shapes[b + 12]);
    return s;
}

float sphereDistance(vec3 p, vec3 centre, float radius) { return length(p - centre) - radius; }

float cubeDistance(vec3 p, vec3 centre, vec3 half_) {
    vec3 o = abs(p - centre) - half_;
    return length(max(o, 0.0)) + min(max(o.x, max(o.y, o.z)), 0.0);
}

float torusDistance(vec3 p, vec3 centre, float ring, float tube) {
    vec3 q = p - centre;
    return length(vec2(length(q.xz) - ring, q.y)) - tube;
}

float shapeDistance(Shape s, vec3 p) {
    if (s.shapeType == 0) return sphereDistance(p, s.position, s.size.x);
    if (s.shapeType == 1) return cubeDistance(p, s.position, s.size);
    if (s.shapeType == 2) return torusDistance(p, s.position, s.size.x, s.size.y);
    return maxDst;
}

// (colour, distance) of b combined into a.
vec4 combine(vec4 a, vec4 b, int operation, float k) {
    if (operation == 1) { // blend: a smooth minimum, the colours mixed across the seam
        k = max(k, 1e-4);
        float h = clamp(0.5 + 0.5 * (b.w - a.w) / k, 0.0, 1.0);
        return vec4(mix(b.rgb, a.rgb, h), mix(b.w, a.w, h) - k * h * (1.0 - h));
    }
    if (operation == 2) return -b.w > a.w ? vec4(b.rgb, -b.w) : a; // cut: the inside shows b's colour
    if (operation == 3) return b.w > a.w ? vec4(a.rgb, b.w) : a;   // mask: what lies inside b
    return b.w < a.w ? b : a;
}

float shapeRadius(Shape s) {
    if (s.shapeType == 0) return s.size.x;
    if (s.shapeType == 2) return s.size.x + s.size.y;
    return length(s.size);
}

// The stretch of the ray [start, end] that can meet a surface: the union of
// the spheres holding each plain or blended group (cuts and masks only take
// away); start > end when the ray passes them all by. `near` gets a bit for
// each of the first 32 records that starts a group the ray may meet: plain
// and blended groups whose sphere (widened by their blend) it crosses, every
// cut and mask. Groups further along the list always count.
vec2 reach(vec3 origin, vec3 dir, out uint near) {
    vec2 span = vec2(maxDst, 0.0);
    near = 0u;
    int i = 0;
    while (i < numShapes) {
        Shape s = shapeAt(i);
        int end = min(i + 1 + s.numChildren, numShapes);
        if (s.operation <= 1) {
            float r = shapeRadius(s);
            for (int j = i + 1; j < end; ++j) {
                Shape c = shapeAt(j);
                if (c.operation <= 1)
                    r = max(r, length(c.position - s.position) + shapeRadius(c) + c.blendStrength);
            }
            r += s.blendStrength + epsilon;
            vec3 oc = origin - s.position;
            float b = dot(oc, dir), h = b * b - dot(oc, oc) + r * r;
            if (h > 0.0) {
                h = sqrt(h);
                span = vec2(min(span.x, max(-b - h, 0.0)), max(span.y, -b + h));
                if (i < 32) near |= 1u << uint(i);
            }
        } else if (i < 32) {
            near |= 1u << uint(i);
        }
        i = end;
    }
    return span;
}

// The scene's (colour, distance) at p, leaving out the groups a ray's `near`
// (from reach) says it cannot meet: along that ray they change nothing.
vec4 scene(vec3 p, uint near) {
    vec4 result = vec4(1.0, 1.0, 1.0, maxDst);
    int i = 0;
    while (i < numShapes) {
        Shape s = shapeAt(i);
        int end = min(i + 1 + s.numChildren, numShapes);
        if (i < 32 && (near & (1u << uint(i))) == 0u) {
            i = end;
            continue;
        }
        vec4 group = vec4(s.colour, shapeDistance(s, p));
        for (int j = i + 1; j < end; ++j) {
            Shape c = shapeAt(j);
            group = combine(group, vec4(c.colour, shapeDistance(c, p)), c.operation, c.blendStrength);
        }
        result = combine(result, group, s.operation, s.blendStrength);
        i = end;
    }
    return result;
}

vec3 normalAt(vec3 p, uint near) {
    const vec2 e = vec2(1.0, -1.0) * 0.0008;
    return normalize(e.xyy * scene(p + e.xyy, near).w + e.yyx * scene(p + e.yyx, near).w +
                     e.yxy * scene(p + e.yxy, near).w + e.xxx * scene(p + e.xxx, near).w);
}

float softShadow(vec3 p, vec3 toLight, float lightDst) {
    if (shadowSteps == 0) return 1.0;
    uint near;
    float limit = min(lightDst, reach(p, toLight, near).y); // where it leaves every bound
    float light = 1.0, t = shadowBias;
    for (int i = 0; i < shadowSteps && t < limit; ++i) {
        float d = scene(p + toLight * t, near).w;
        if (d < epsilon) return 0.0;
        light = min(light, 10.0 * d / t);
        t += clamp(d, shadowStride, 1.5);
    }
    return clamp(light, 0.0, 1.0);
}

// The lit colour of the surface of `albedo` at p, seen along dir (in its own
// shadow where `shadowed`).
vec3 shade(vec3 p, vec3 dir, vec3 albedo, uint near, bool shadowed) {
    vec3 n = normalAt(p, near);
    vec3 toLight = positionLight ? _Light.xyz - p : -_Light.xyz;
    float lightDst = positionLight ? length(toLight) : maxDst;
    toLight = normalize(toLight);
    float diffuse = max(dot(n, toLight), 0.0);
    float shadow = diffuse <= 0.0 ? 0.0 : shadowed ? softShadow(p + n * shadowBias, toLight, lightDst) : 1.0;
    float sky = 0.5 + 0.5 * n.y; // a soft fill from above
    float spec = pow(max(dot(reflect(-toLight, n), -dir), 0.0), 32.0) * shadow;
    float rim = pow(1.0 - max(dot(n, -dir), 0.0), 3.0);
    return albedo * (0.28 + 0.22 * sky + 0.75 * diffuse * shadow) + vec3(0.35 * spec + 0.18 * rim);
}

void main() {
    ivec2 size = imageSize(Destination);
    ivec2 id = ivec2(gl_GlobalInvocationID.xy);
    if (id.x >= size.x || id.y >= size.y) return;
    vec3 origin, dir;
    cameraRay(id, size, origin, dir);

#ifdef COVERAGE
    vec4 colour = vec4(0.0); // a miss leaves the camera's picture as it is
    // A coarse pixel is wide: a ray that passes within a pixel of a surface
    // takes that much of its colour, so edges fade instead of stepping.
    vec3 nextOrigin, nextDir;
    cameraRay(id + ivec2(1, 0), size, nextOrigin, nextDir);
    float pixel = length(nextDir - dir); // the pixel's width per unit of distance
    float graze = pixel, grazeT = 0.0;    // the ray's nearest pass, while it is within a pixel
    bool passed = false;                  // the distance grew again after it: a pass, not an approach
#else
    vec4 colour = vec4(texture(Source, (vec2(id) + 0.5) / vec2(size)).rgb, 1.0);
#endif
    uint near;
    vec2 span = reach(origin, dir, near);
    float t = span.x, tEnd = min(span.y, maxDst);
    float d = maxDst; // the march needs distances only: the colour is taken where it ends
    bool hit = false;
    for (int step = 0; step < maxSteps && t < tEnd; ++step) {
        d = scene(origin + dir * t, near).w;
#ifdef COVERAGE
        hit = d <= max(epsilon, 0.25 * pixel * t); // closer than a quarter of a pixel: a hit
#else
        hit = d <= epsilon;
#endif
        if (hit) break;
#ifdef COVERAGE
        if (!passed) {
            float ratio = d / max(t, 1e-3);
            if (ratio < graze) {
                graze = ratio;
                grazeT = t;
            } else if (graze < pixel) {
                passed = true;
            }
        }
#endif
        t += d;
    }
    // Shaded after the march, so neighbouring pixels that hit at different steps shade together.
    if (hit) {
        vec3 p = origin + dir * t;
        colour = vec4(shade(p, dir, scene(p, near).rgb, near, true), 1.0);
    }
#ifdef COVERAGE
    if (passed) {
        vec3 p = origin + dir * grazeT;
        float cover = 1.0 - graze / pixel;
        // Lit without the shadow march: next to a crease it would meet the surface itself.
        vec4 edge = vec4(shade(p, dir, scene(p, near).rgb, near, false), 1.0);
        colour = mix(colour, edge, cover); // over what lies behind: a farther surface or nothing
    }
#endif
    imageStore(Destination, id, colour);
}
)";

// The march runs only between the points where the ray enters and leaves the sphere of radius
// 1.25, and each step takes 0.9 of the estimate to lessen the risk of overshooting the surface.
// Beyond 32 the exponent folds back: power 40 gives u = 8 and exponent 24, 62 gives u = 30 and
// exponent 2, and 92 is at 32 again. Occlusion comes from the step count, since rays near creases
// take many short steps: 35 steps with darkness 70 give 0.5, and the clamp keeps it from falling
// below 0.15. The floor of 1 under darkness prevents a division by zero.
constexpr const char* kFractalBody = R"(uniform vec4 _LightDirection;
uniform float power;
uniform float darkness;
uniform float blackAndWhite;
uniform vec4 colourAMix;
uniform vec4 colourBMix;

const float maxDst = 20.0;
const float epsilon = EPSILON;
const int maxSteps = MAX_STEPS;
const int iterations = 12;
const float bound = 1.25; // the set lies inside this sphere

// The exponent the set is drawn with: "power" up to 32, then swinging down to
// 2 and back up again as it grows on, since beyond that r^power overflows a
// float and the set flattens into a featureless ball.
float exponent() {
    if (power <= 32.0) return power;
    float u = mod(power - 32.0, 60.0);
    return u < 30.0 ? 32.0 - u : u - 28.0;
}

// (distance estimate, how far the orbit got toward escaping).
vec2 bulb(vec3 pos) {
    float power = exponent();
    vec3 z = pos;
    float dr = 1.0, r = 0.0;
    int i = 0;
    for (; i < iterations; ++i) {
        r = length(z);
        if (r > 2.0) break;
        float theta = acos(clamp(z.z / max(r, 1e-6), -1.0, 1.0)) * power;
        float phi = atan(z.y, z.x) * power;
        dr = pow(r, power - 1.0) * power * dr + 1.0;
        z = pow(r, power) * vec3(sin(theta) * cos(phi), sin(phi) * sin(theta), cos(theta)) + pos;
    }
    return vec2(0.5 * log(max(r, 1e-6)) * r / dr, float(i) / float(iterations));
}

vec3 normalAt(vec3 p) {
    const vec2 e = vec2(1.0, -1.0) * 0.0005;
    return normalize(e.xyy * bulb(p + e.xyy).x + e.yyx * bulb(p + e.yyx).x + e.yxy * bulb(p + e.yxy).x +
                     e.xxx * bulb(p + e.xxx).x);
}

void main() {
    ivec2 size = imageSize(Destination);
    ivec2 id = ivec2(gl_GlobalInvocationID.xy);
    if (id.x >= size.x || id.y >= size.y) return;
    vec3 origin, dir;
    cameraRay(id, size, origin, dir);

    // Background: a deep vertical gradient tinted by the two colours.
    vec3 colour = mix(colourBMix.rgb * 0.08, colourAMix.rgb * 0.22, 0.5 + 0.5 * dir.y) + vec3(0.02);
    // Start at the bounding sphere; rays that miss it see the background.
    float b = dot(origin, dir), c = dot(origin, origin) - bound * bound, disc = b * b - c;
    // How close the ray passed by the set's heart, for the halo around it.
    float closest = max(sqrt(max(dot(origin, origin) - b * b, 0.0)) - 1.0, 0.0);
    bool hit = false;
    float t = 0.0;
    vec2 d = vec2(maxDst, 0.0);
    int steps = 0;
    if (disc > 0.0) {
        t = max(-b - sqrt(disc), 0.0);
        float tEnd = -b + sqrt(disc);
        for (; steps < maxSteps && t < tEnd; ++steps) {
            d = bulb(origin + dir * t);
            if (d.x <= epsilon * (1.0 + t)) {
                hit = true;
                break;
            }
            t += d.x * 0.9;
        }
    }
    // Shaded after the march, so neighbouring pixels that hit at different steps shade together.
    if (hit) {
        vec3 n = normalAt(origin + dir * t);
        vec3 toLight = -normalize(_LightDirection.xyz);
        float diffuse = max(dot(n, toLight), 0.0);
        float facing = clamp(dot(n * 0.5 + 0.5, toLight), 0.0, 1.0);
        vec3 tint = mix(colourAMix.rgb, colourBMix.rgb, facing * facing);
        tint = mix(tint, vec3(1.0), 0.25 * clamp(d.y, 0.0, 1.0));
        float occlusion = 1.0 - clamp(float(steps) / max(darkness, 1.0), 0.0, 0.85);
        colour = tint * (0.3 + 0.85 * diffuse) * occlusion;
    }
    if (!hit) colour += colourAMix.rgb * 0.45 * exp(-closest * 9.0) + colourBMix.rgb * 0.15 * exp(-closest * 3.0);
    float grey = dot(colour, vec3(0.3, 0.59, 0.11));
    colour = mix(colour, vec3(grey), clamp(blackAndWhite, 0.0, 1.0));
    imageStore(Destination, id, vec4(colour, 1.0));
}
)";

// Each level's settings: the top level marches finely into four floats; the
// lower ones march a coarser picture (each of its pixels covers several of the
// screen's), where a coarser surface test and fewer steps do not show, into a
// half-float picture that filters smoothly when drawn at the screen's size.
constexpr const char* kShapesLevels[3] = {
    "#define PICTURE_FORMAT rgba16f\n#define COVERAGE\n"
    "#define EPSILON 0.004\n#define MAX_STEPS 40\n#define SHADOW_STEPS 0\n",
    "#define PICTURE_FORMAT rgba16f\n#define COVERAGE\n"
    "#define EPSILON 0.0025\n#define MAX_STEPS 48\n#define SHADOW_STEPS 10\n",
    "#define PICTURE_FORMAT rgba32f\n#define EPSILON 0.001\n#define MAX_STEPS 100\n#define SHADOW_STEPS 40\n",
};
// There is no COVERAGE or SHADOW_STEPS here, because the fractal body uses neither. PICTURE_FORMAT
// must agree with the format RayMarchEffect::render gives the target at the same level: half
// floats at 0 and 1, four full floats at 2. The hit test scales EPSILON by 1 + t, so at t = 2
// level 0 accepts a distance of 0.0072 and level 2 one of 0.0024. EPSILON also touches the
// shading: a coarser value ends the same ray after as many steps or fewer, and fewer steps mean
// less occlusion.
constexpr const char* kFractalLevels[3] = {
    "#define PICTURE_FORMAT rgba16f\n#define EPSILON 0.0024\n#define MAX_STEPS 90\n",
    "#define PICTURE_FORMAT rgba16f\n#define EPSILON 0.0016\n#define MAX_STEPS 110\n",
    "#define PICTURE_FORMAT rgba32f\n#define EPSILON 0.0008\n#define MAX_STEPS 140\n",
};

// Joins one source. GLSL ES wants #version on the very first line, so not even a blank line or a
// comment may come before it. The level's defines must precede kCommon, whose image layout already
// uses PICTURE_FORMAT, and kCommon must precede the body, which calls cameraRay. The level text
// has to end in a newline, or kCommon's first statement would become part of the last define. The
// 8 x 8 group size declared in kCommon is repeated as kGroup in master.cpp, which turns pixels
// into groups; change both together.
std::string kernel(const char* level, const char* body) {
    // The first piece is wrapped in a std::string so that + joins text; two plain character
    // pointers cannot be added.
    return std::string("#version 310 es\n") + level + kCommon + body;
}

// Out-of-range levels are clamped, not refused: -1 gives 0 and 7 gives 2, so the result can always
// index the three-entry arrays. RayMarchEffect::render clamps its level too, but the two kernel
// functions are public and take any int.
int clampLevel(int quality) { return quality < 0 ? 0 : quality > 2 ? 2 : quality; }

} // namespace

// Levels 0 and 1 define COVERAGE, which changes more than the step counts. A hit is then accepted
// within a quarter of a pixel's width, or EPSILON if that is larger, and the march remembers the
// nearest pass that stays within one pixel. A pass at 0.4 of a pixel gives cover 0.6, so the
// surface is mixed at 60 percent over what lies behind. On a clear pixel this scales colour and
// alpha alike, which makes the picture premultiplied, as the shader in Master::present expects.
// Level 2 starts from Source instead and writes alpha 1.
const std::string& shapesKernel(int quality) {
    // All three sources are built on the first call, whichever level it asks for, and live until
    // the program ends, so returned references stay valid and later calls join nothing. The
    // language runs this initialisation once even if several threads arrive together. Each entry's
    // position is its quality level.
    static const std::string sources[3] = {kernel(kShapesLevels[0], kShapesBody),
                                           kernel(kShapesLevels[1], kShapesBody),
                                           kernel(kShapesLevels[2], kShapesBody)};
    return sources[clampLevel(quality)];
}

// Rays that miss get a gradient plus a halo, and so do rays that cross the bounding sphere without
// a hit. The halo fades with the distance of the ray's line from the origin, less 1 and not below
// 0: a line passing at 1.5 gives 0.5, so the first colour's glow is scaled by exp(-4.5), about
// 0.011, and the second's by exp(-1.5), about 0.22. Every pixel is written with alpha 1, so the
// picture replaces the camera's at all levels and the plain copy in RayMarchEffect::present is
// enough.
const std::string& fractalKernel(int quality) {
    // Settings and body must stay paired: the shapes body needs SHADOW_STEPS, which kFractalLevels
    // does not define, so it would not compile with these entries.
    static const std::string sources[3] = {kernel(kFractalLevels[0], kFractalBody),
                                           kernel(kFractalLevels[1], kFractalBody),
                                           kernel(kFractalLevels[2], kFractalBody)};
    return sources[clampLevel(quality)];
}

} // namespace fb::raymarch
