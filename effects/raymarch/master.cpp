#include "effects/raymarch/master.h"

#include "effects/raymarch/kernels.h"
#include "engine/core/engine.h"
#include "engine/render/renderer.h"

#include <algorithm>

namespace fb::raymarch {

namespace {

constexpr int kGroup = 8; // pixels per side of a thread group
constexpr const char* kNoCompute = "compute shaders need OpenGL ES 3.1";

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

RayMarchEffect::~RayMarchEffect() { m_effect->owner = nullptr; }

void RayMarchEffect::onEnable() {
    cam = object().get<Camera>();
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

RenderTexture& RayMarchEffect::prepareTarget(int width, int height) {
    if (!target || target->width() != width || target->height() != height) {
        target = std::make_shared<RenderTexture>(width, height, RenderFormat::RGBA32F, false);
        target->filter = TextureFilter::Nearest;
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

void RayMarchEffect::render(RenderTexture& source, RenderTexture& destination) {
    Renderer& r = m_effect->renderer();
    if (!r.computeSupported()) return m_effect->switchOff(kNoCompute);
    if (!m_kernel) m_kernel = r.createComputeShader(kernelSource());
    if (!m_kernel || !m_kernel->valid()) return m_effect->switchOff("its kernel does not build");
    RenderTexture& out = prepareTarget(source.width(), source.height());
    setInputs(*m_kernel, source);
    m_kernel->setImage(0, out, ImageAccess::Write);
    m_kernel->dispatch((out.width() + kGroup - 1) / kGroup, (out.height() + kGroup - 1) / kGroup, 1);
    r.blit(out, &destination);
}

// ---------------------------------------------------------------- Master

Master::Master() : RayMarchEffect("Master") {
    m_found.reserve(256);
    m_records.reserve(256);
}

const std::string& Master::kernelSource() const { return shapesKernel(); }

void Master::setInputs(ComputeShader& kernel, RenderTexture& source) {
    m_found.clear();
    engine().scenes().findComponents(m_found);
    buildShapeList(m_found, m_records);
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
    const bool directional = !light || light->type == LightType::Directional;
    Vec4 l = direction(light ? light->transform().forward() : Vec3{0.3f, -0.8f, 0.5f}.normalized());
    if (!directional) l = direction(light->transform().position());
    kernel.setVector("_Light", l);
    kernel.setInt("positionLight", directional ? 0 : 1);
}

// ---------------------------------------------------------------- FractalMaster

FractalMaster::FractalMaster() : RayMarchEffect("FractalMaster") {}

void FractalMaster::onStart() {
    engine().time().setTargetFrameRate(60);
    RayMarchEffect::onStart();
}

void FractalMaster::onFrame() { fractalPower += powerIncreaseSpeed * engine().time().deltaTime(); }

const std::string& FractalMaster::kernelSource() const { return fractalKernel(); }

void FractalMaster::setInputs(ComputeShader& kernel, RenderTexture&) {
    Light* light = firstLight();
    directionalLight = light;
    setCameraInputs(kernel);
    kernel.setVector("_LightDirection",
                     direction(light ? light->transform().forward() : Vec3{0.3f, -0.8f, 0.5f}.normalized()));
    kernel.setFloat("power", std::max(fractalPower, 1.01f));
    kernel.setFloat("darkness", darkness);
    kernel.setFloat("blackAndWhite", blackAndWhite);
    kernel.setVector("colourAMix", {redA, greenA, blueA, 0});
    kernel.setVector("colourBMix", {redB, greenB, blueB, 0});
}

} // namespace fb::raymarch
