/*
 * Makes bright parts of a picture glow: a threshold pass keeps them, a chain of blur steps spreads
 * them, and a composite lays the result over the source. apply() runs the frame, taking the
 * temporaries, calling BloomBlit() and giving them back. Both glows share one chain, the large one
 * carrying on from the point where the medium one was read off. ready() must have registered the
 * shaders before a material is used; without them apply() just copies the picture.
 */
#include "effects/bloom/video_bloom.h"

#include "engine/render/renderer.h"

#include <cmath>

namespace fb::bloom {

namespace {

constexpr RenderFormat kFormat = RenderFormat::RGBA16F;

// Four taps around the pixel, offsets in texels from _Param0: (x, y), (z, w) and their opposites.
constexpr const char* kTaps = R"(
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _Param0;
vec4 fourTaps() {
    vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
    return 0.25 * (texture(_MainTex, v_uv + texel * _Param0.xy) + texture(_MainTex, v_uv + texel * _Param0.zw) +
                   texture(_MainTex, v_uv - texel * _Param0.xy) + texture(_MainTex, v_uv - texel * _Param0.zw));
}
)";

constexpr const char* kBlur = R"(
out vec4 fragColor;
void main() { fragColor = fourTaps(); }
)";

// The last step moves only the fraction _Param2 of the way from the picture to its blur.
constexpr const char* kBlurLast = R"(
uniform float _Param2;
out vec4 fragColor;
void main() { fragColor = mix(texture(_MainTex, v_uv), fourTaps(), clamp(_Param2, 0.0, 1.0)); }
)";

// What lies above the threshold, stretched so that white stays white.
constexpr const char* kThreshold = R"(
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform float _Param2;
out vec4 fragColor;
void main() {
    vec3 c = texture(_MainTex, v_uv).rgb;
    fragColor = vec4(max(c - vec3(_Param2), 0.0) / max(1.0 - _Param2, 1e-4), 1.0);
}
)";

constexpr const char* kGlow = R"(
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform sampler2D _MediumBloom;
uniform sampler2D _LargeBloom;
uniform vec4 _Param0; // medium and large strengths
uniform vec4 _Param1; // tint
vec3 glow() {
    return (texture(_MediumBloom, v_uv).rgb * _Param0.x + texture(_LargeBloom, v_uv).rgb * _Param0.y) * _Param1.rgb;
}
)";

constexpr const char* kAdd = R"(
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, v_uv);
    fragColor = vec4(c.rgb + glow(), c.a);
}
)";

// Computes 1 - (1 - c)(1 - g), so 0.5 over 0.5 becomes 0.75 and the result stays within 1. Both
// sides are clamped first, since two values of 3 would otherwise give 1 - (-2)(-2) = -3.
constexpr const char* kScreen = R"(
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, v_uv);
    fragColor = vec4(1.0 - (1.0 - clamp(c.rgb, 0.0, 1.0)) * (1.0 - clamp(glow(), 0.0, 1.0)), c.a);
}
)";

constexpr const char* kClear = R"(
out vec4 fragColor;
void main() { fragColor = vec4(0.0, 0.0, 0.0, 1.0); }
)";

/// A temporary held by a material without taking it over (the renderer's pool owns it).
TexturePtr borrowed(RenderTexture* t) { return TexturePtr(TexturePtr(), t); }

} // namespace

// The three pieces meet where they change over (about 1.468 at radius 10, 4.822 at 36.3287), so a
// slowly growing radius causes no jump. Radius 50 gives sqrt(50) * 0.8 = 5.66: five full steps and
// 0.66 of a sixth. A negative radius ends as 0.
float videoBlurGetMaxScaleFor(float radius) {
    const double r = radius;
    double s;
    if (r < 10)
        s = r * 0.1 * 1.468417;
    else if (r < 36.3287)
        s = r * 0.127368 + 0.194737;
    else
        s = std::sqrt(r) * 0.8;
    return s <= 0 ? 0.0f : float(s);
}

VideoBloom::VideoBloom() {
    name = "VideoBloom";
    for (int i = 0; i < 5; ++i)
        m_pass[i] = Material::make(kPassShaders[i]);
    m_clear = Material::make(kClearShader);
}

// Registers the shaders on the first call and later just reports `enabled`; m_checked is set
// before the attempt, so a failure is not repeated every frame.
bool VideoBloom::ready() {
    if (!m_checked) {
        m_checked = true;
        Renderer& r = renderer();
        const std::string taps(kTaps), glow(kGlow);
        const bool ok = r.registerShader(kPassShaders[0], {"", taps + kBlur, true}) &&
                        r.registerShader(kPassShaders[1], {"", taps + kBlurLast, true}) &&
                        r.registerShader(kPassShaders[2], {"", kThreshold, true}) &&
                        r.registerShader(kPassShaders[3], {"", glow + kAdd, true}) &&
                        r.registerShader(kPassShaders[4], {"", glow + kScreen, true}) &&
                        r.registerShader(kClearShader, {"", kClear, true});
        if (!ok) switchOff("its shaders do not build");
    }
    return enabled;
}

// Blurs t into a new temporary and swaps it in, releasing the old one only after the blit has read
// it. The two offsets are perpendicular and equally long (about 1.37 * c texels), so with their
// opposites they form a tilted square; g mirrors the tilt on odd steps.
void VideoBloom::blurStep(RenderTexture*& t, int i, float c) {
    const float g = i % 2 == 0 ? 1.0f : -1.0f;
    m_pass[0]->setVector("_Param0",
                         {1.3333334f * c * g, 0.33333334f * c, 0.33333334f * c * g, -1.3333334f * c});
    RenderTexture* next = renderer().getTemporary(t->width(), t->height(), kFormat);
    renderer().blit(*t, next, m_pass[0].get());
    renderer().releaseTemporary(t);
    t = next;
}

void VideoBloom::BloomBlit(const RenderTexture& source, RenderTexture& blur1, RenderTexture* blur2,
                           float radius1, float radius2) {
    Renderer& r = renderer();
    // The medium glow is then the unblurred source, and blur2 is left untouched for the caller to
    // fill.
    if (radius1 == 0) {
        r.blit(source, &blur1);
        return;
    }
    const float s1 = videoBlurGetMaxScaleFor(radius1), s2 = videoBlurGetMaxScaleFor(radius2);
    const int k1 = int(s1), k2 = int(s2);
    RenderTexture* t = r.getTemporary(source.width(), source.height(), kFormat);
    r.blit(source, t);
    float c = 1;
    // With no full step taken, -1 gives the partial step the tilt of step 0.
    float g = k1 == 0 ? -1.0f : 1.0f; // the sign of the last step taken
    auto last = [&](RenderTexture& into, float fraction) {
        // These are blurStep()'s offsets with the opposite g, so the partial step keeps the tilt
        // alternating. It reads t without replacing it, which lets the chain continue from the
        // same picture.
        m_pass[1]->setVector("_Param0",
                             {-1.3333334f * g * c, 0.33333334f * c, -0.33333334f * g * c, -1.3333334f * c});
        m_pass[1]->setFloat("_Param2", fraction);
        r.blit(*t, &into, m_pass[1].get());
    };
    for (int i = 0; i < k1; ++i, c *= 1.4142135f) {
        blurStep(t, i, c);
        g = i % 2 == 0 ? 1.0f : -1.0f;
    }
    last(blur1, s1 - float(k1));
    if (blur2) {
        // Goes on with the same t, c and g: for s1 = 5.66 and s2 = 9.80, steps 5 to 8 follow and
        // the last is weighted 0.80.
        for (int i = k1; i < k2; ++i, c *= 1.4142135f) {
            blurStep(t, i, c);
            g = i % 2 == 0 ? 1.0f : -1.0f;
        }
        last(*blur2, s2 - float(k2));
    }
    r.releaseTemporary(t);
}

void VideoBloom::apply(RenderTexture& source, RenderTexture& destination) {
    Renderer& r = renderer();
    if ((MediumAmount == 0 && LargeAmount == 0) || MasterAmount == 0 || !ready()) {
        r.blit(source, &destination);
        return;
    }
    const float f = HighQuality ? 1.0f : 0.25f;
    const int w = int(float(source.width()) * f), h = int(float(source.height()) * f);
    RenderTexture* bright = r.getTemporary(w, h, kFormat);
    RenderTexture* blur1 = r.getTemporary(w, h, kFormat);

    // At 0.75, a channel of 0.9 becomes 0.15 / 0.25 = 0.6, and one of 0.75 or less becomes 0.
    m_pass[2]->setFloat("_Param2", Threshold);
    if (HighQuality) {
        r.blit(source, bright, m_pass[2].get());
    } else {
        RenderTexture* half = r.getTemporary(2 * w, 2 * h, kFormat);
        r.blit(source, half);
        r.blit(*half, bright, m_pass[2].get());
        r.releaseTemporary(half);
    }

    RenderTexture* blur2 = LargeAmount != 0 ? r.getTemporary(w, h, kFormat) : nullptr;
    const float radius1 = f * KernelSize * MediumKernelScale;
    // The shared chain can only blur further, so the large radius is raised to at least the medium
    // one.
    const float radius2 = std::max(radius1, f * KernelSize * LargeKernelScale);
    // With no blur radius the chain never writes the large glow: start it black, not as the pool left it.
    if (blur2 && radius1 == 0) r.blit(*bright, blur2, m_clear.get());
    BloomBlit(*bright, *blur1, blur2, radius1, radius2);

    Material& composite = *m_pass[BlendMode == BlendingMode::Screen ? 4 : 3];
    composite.setTexture("_MediumBloom", borrowed(blur1));
    composite.setTexture("_LargeBloom", blur2 ? borrowed(blur2) : TexturePtr());
    composite.setVector("_Param0",
                        {MasterAmount * 0.5f * MediumAmount, MasterAmount * 0.5f * LargeAmount, 0, 0});
    composite.setVector("_Param1", {Tint.r, Tint.g, Tint.b, 1});
    r.blit(source, &destination, &composite);

    // Returned only after the composite has read the glows, because its borrowed pointers do not
    // keep them alive.
    r.releaseTemporary(bright);
    r.releaseTemporary(blur1);
    if (blur2) r.releaseTemporary(blur2);
}

} // namespace fb::bloom
