/*
 * Draws a ray-marched picture in place of the camera's picture, or over it. The component puts a
 * shared pass on its camera; the pass's apply calls back into render, which picks the kernel for
 * the quality level, sizes the target, lets the subclass set its inputs, dispatches the kernel and
 * calls present. Master supplies shape records and blends lower levels over the camera's picture,
 * while FractalMaster supplies an exponent that changes with time and two colours. When compute is
 * not supported or a kernel does not build, the pass is switched off.
 */
#include "effects/raymarch/master.h"

#include "effects/raymarch/kernels.h"
#include "engine/core/engine.h"
#include "engine/render/renderer.h"

#include <algorithm>

namespace fb::raymarch {

namespace {

constexpr int kGroup = 8; // pixels per side of a thread group
constexpr const char* kNoCompute = "compute shaders need OpenGL ES 3.1";
constexpr const char* kOverShader = "raymarch/over";

// The coarse marched picture (premultiplied, its coverage in alpha), filtered, over the camera's.
constexpr const char* kOver = R"(
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform sampler2D _Marched;
out vec4 fragColor;
void main() {
    vec4 m = texture(_Marched, v_uv);
    vec4 c = texture(_MainTex, v_uv);
    fragColor = vec4(c.rgb * (1.0 - m.a) + m.rgb, c.a);
}
)";

Vec4 direction(Vec3 v) { return {v.x, v.y, v.z, 0}; }

} // namespace

void RayMarchPass::apply(RenderTexture& source, RenderTexture& destination) {
    if (owner)
        owner->render(source, destination);
    else
        renderer().blit(source, &destination);
}

RayMarchEffect::RayMarchEffect(const char* name) : m_effect(std::make_shared<RayMarchPass>()) {
    m_effect->owner = this;
    m_effect->name = name;
}

// The pass is shared and may outlive this component in a camera's list; with owner cleared, apply
// falls back to a plain copy.
RayMarchEffect::~RayMarchEffect() { m_effect->owner = nullptr; }

void RayMarchEffect::onEnable() {
    cam = object().get<Camera>();
    // The search keeps a repeated enable from listing the pass twice.
    if (Camera* c = cam.get())
        if (std::find(c->effects.begin(), c->effects.end(), m_effect) == c->effects.end())
            c->effects.push_back(m_effect);
}

void RayMarchEffect::onDisable() {
    if (Camera* c = cam.get()) std::erase(c->effects, m_effect);
}

void RayMarchEffect::onStart() {
    if (!Renderer::of(engine()).computeSupported()) m_effect->switchOff(kNoCompute);
}

RenderTexture& RayMarchEffect::prepareTarget(int width, int height, RenderFormat format) {
    // The format is compared as well as the size: with a downscale of 1, levels 1 and 2 ask for
    // equal sizes but different formats.
    if (!target || target->width() != width || target->height() != height || target->format != format) {
        target = std::make_shared<RenderTexture>(width, height, format, false);
        // Four floats do not filter in OpenGL ES; a coarse half-float picture is drawn filtered.
        target->filter = format == RenderFormat::RGBA32F ? TextureFilter::Nearest : TextureFilter::Linear;
    }
    return *target;
}

Light* RayMarchEffect::firstLight() const { return engine().scenes().findComponent<Light>(); }

void RayMarchEffect::setCameraInputs(ComputeShader& kernel) const {
    const Camera* c = cam.get();
    if (!c) return;
    kernel.setMatrix("_CameraToWorld", c->cameraToWorldMatrix());
    kernel.setMatrix("_CameraInverseProjection", c->projectionMatrix().inverse());
}

void RayMarchEffect::present(RenderTexture& marched, RenderTexture&, RenderTexture& destination, bool) {
    m_effect->renderer().blit(marched, &destination);
}

void RayMarchEffect::render(RenderTexture& source, RenderTexture& destination) {
    Renderer& r = m_effect->renderer();
    if (!r.computeSupported()) return m_effect->switchOff(kNoCompute);
    const int q = std::clamp(engine().screen().qualityLevel, 0, 2);
    std::shared_ptr<ComputeShader>& kernel = m_kernels[size_t(q)];
    if (!kernel) kernel = r.createComputeShader(kernelSource(q));
    if (!kernel || !kernel->valid()) return m_effect->switchOff("its kernel does not build");
    const bool full = q == 2;
    // The floor of 1 keeps a downscale of 0 from dividing by zero. The sizes below round up, so a
    // width of 1000 at downscale 3 becomes 334 and no edge is lost.
    const int k = full ? 1 : std::max(1, downscale[size_t(q)]);
    RenderTexture& out = prepareTarget((source.width() + k - 1) / k, (source.height() + k - 1) / k,
                                       full ? RenderFormat::RGBA32F : RenderFormat::RGBA16F);
    setInputs(*kernel, source);
    kernel->setImage(0, out, ImageAccess::Write);
    // Rounds up to whole groups: a width of 334 takes 42 groups, or 336 threads, and the kernel
    // returns at once for the two beyond the edge.
    kernel->dispatch((out.width() + kGroup - 1) / kGroup, (out.height() + kGroup - 1) / kGroup, 1);
    present(out, source, destination, full);
}

// ---------------------------------------------------------------- Master

Master::Master() : RayMarchEffect("Master"), m_over(Material::make(kOverShader)) {
    m_found.reserve(256);
    m_records.reserve(256);
}

const std::string& Master::kernelSource(int quality) const { return shapesKernel(quality); }

void Master::present(RenderTexture& marched, RenderTexture& source, RenderTexture& destination, bool full) {
    Renderer& r = effect().renderer();
    if (full) return r.blit(marched, &destination);
    if (!m_overChecked) {
        m_overChecked = true;
        if (!r.registerShader(kOverShader, {"", kOver, true})) effect().switchOff("its shaders do not build");
    }
    // A failed registration just above has switched the effect off, yet this frame still needs a
    // picture, so the camera's own is copied.
    if (!effect().enabled) return r.blit(source, &destination);
    m_over->setTexture("_Marched", target);
    r.blit(source, &destination, m_over.get());
}

void Master::setInputs(ComputeShader& kernel, RenderTexture& source) {
    m_found.clear();
    engine().scenes().findComponents(m_found);
    buildShapeList(m_found, m_records);
    // The buffer holds at least 32 records, or twice the list when it is made: 20 shapes get room
    // for 40, and the 41st makes a new one. An empty list still gets a buffer to bind, and
    // numShapes = 0 keeps the kernel from reading it.
    const size_t n = m_records.size();
    // One buffer for every frame, replaced only when the list outgrows it.
    if (!m_buffer || m_buffer->count() < std::max<size_t>(n, 1))
        m_buffer = effect().renderer().createBuffer(std::max<size_t>(32, n * 2), ShapeData::GetSize());
    if (!m_buffer) return;
    if (n) m_buffer->setData(m_records.data(), n * sizeof(ShapeData));
    kernel.setBuffer(0, *m_buffer);
    kernel.setInt("numShapes", int(n));
    kernel.setTexture("Source", source);
    setCameraInputs(kernel);

    Light* light = firstLight();
    lightSource = light;
    // With positionLight 0 the kernel takes _Light as the direction the light travels and negates
    // it; otherwise as a point. Having no light counts as directional, with a fixed slanting
    // direction.
    const bool directional = !light || light->type == LightType::Directional;
    Vec4 l = direction(light ? light->transform().forward() : Vec3{0.3f, -0.8f, 0.5f}.normalized());
    // Only reached with a light present, since a null one made directional true.
    if (!directional) l = direction(light->transform().position());
    kernel.setVector("_Light", l);
    kernel.setInt("positionLight", directional ? 0 : 1);
}

// ---------------------------------------------------------------- FractalMaster

FractalMaster::FractalMaster() : RayMarchEffect("FractalMaster") {
    downscale = {3, 2}; // its fine detail wants more pixels, and each costs less than a shape's
}

void FractalMaster::onStart() {
    engine().time().setTargetFrameRate(60);
    RayMarchEffect::onStart();
}

void FractalMaster::onFrame() { fractalPower += powerIncreaseSpeed * engine().time().deltaTime(); }

const std::string& FractalMaster::kernelSource(int quality) const { return fractalKernel(quality); }

void FractalMaster::setInputs(ComputeShader& kernel, RenderTexture&) {
    Light* light = firstLight();
    directionalLight = light;
    setCameraInputs(kernel);
    kernel.setVector("_LightDirection",
                     direction(light ? light->transform().forward() : Vec3{0.3f, -0.8f, 0.5f}.normalized()));
    // The floor applies to the uniform, not to the field: from 0 at 0.2 per second, the picture
    // holds still for about five seconds until fractalPower passes 1.01.
    kernel.setFloat("power", std::max(fractalPower, 1.01f));
    kernel.setFloat("darkness", darkness);
    kernel.setFloat("blackAndWhite", blackAndWhite);
    kernel.setVector("colourAMix", {redA, greenA, blueA, 0});
    kernel.setVector("colourBMix", {redB, greenB, blueB, 0});
}

} // namespace fb::raymarch
