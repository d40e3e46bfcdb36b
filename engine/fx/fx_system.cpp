/*
 * Keeps a list of particle systems, steps them once per frame and draws those with live particles
 * in the late frame. Each system stores its own index in the list, so adding and removing need no
 * search. Removal leaves a null hole, which lets systems come and go while frame() is walking the
 * list; the holes are closed after the walk. The list holds plain pointers, so a system must be
 * removed before it is destroyed.
 */
#include "engine/fx/fx_system.h"
#include "engine/core/hook_call.h"

#include "engine/core/camera.h"
#include "engine/fx/particle_system.h"

#include "engine/render/material.h"
#include "engine/render/renderer.h"

#include <algorithm>

namespace fb {

// The two materials are shared by all systems and differ only in shader and blend mode.
struct FxSystem::RenderState {
    MaterialPtr alpha, additive;
};

FxSystem::FxSystem(Engine& engine) : m_engine(engine) { m_systems.reserve(64); }
FxSystem::~FxSystem() = default;

FxSystem& FxSystem::of(Engine& engine) { return engine.systemOrAdd<FxSystem>(); }

void FxSystem::add(ParticleSystem* ps) {
    // A slot of 0 or more means the system is already listed, so a second add does nothing.
    if (ps->m_systemSlot >= 0) return;
    ps->m_systemSlot = int(m_systems.size());
    m_systems.push_back(ps);
}

void FxSystem::remove(ParticleSystem* ps) {
    if (ps->m_systemSlot < 0) return;
    // Erasing here would shift later entries and make their stored slots wrong.
    m_systems[size_t(ps->m_systemSlot)] = nullptr;
    ps->m_systemSlot = -1;
    m_holes = true;
}

int FxSystem::systemCount() const {
    return int(std::count_if(m_systems.begin(), m_systems.end(), [](auto* p) { return p != nullptr; }));
}

int FxSystem::particleCount() const {
    int n = 0;
    for (auto* p : m_systems)
        if (p) n += p->particleCount();
    return n;
}

void FxSystem::frame() {
    const float scaled = m_engine.time().deltaTime();
    const float unscaled = m_engine.time().unscaledDeltaTime();
    // The count is fixed before the loop, so a system added during simulation waits until the next
    // frame. Access by index stays valid if that addition makes the vector reallocate.
    const size_t n = m_systems.size();
    for (size_t i = 0; i < n; ++i) {
        ParticleSystem* ps = m_systems[i];
        if (!ps) continue;
        const float dt = (ps->useUnscaledTime ? unscaled : scaled) * ps->simulationSpeed;
        callHook(m_engine, ps, "ParticleSystem simulate", [ps, dt] { ps->simulate(dt); });
    }
    if (!m_holes) return;
    m_holes = false;
    size_t out = 0;
    // Closes the gaps in order and updates the stored slots: A, null, B becomes A, B, and B's slot
    // goes from 2 to 1. Writing in place works because out never passes the entry being read.
    for (auto* p : m_systems) {
        if (!p) continue;
        p->m_systemSlot = int(out);
        m_systems[out++] = p;
    }
    m_systems.resize(out);
}

void FxSystem::lateFrame() {
    Camera* cam = Camera::main(m_engine);
    if (!cam) return;
    const Vec3 camPos = cam->transform().position();
    const Quat camRot = cam->transform().rotation();
    Renderer* renderer = nullptr;
    for (auto* ps : m_systems) {
        if (!ps || ps->particleCount() == 0) continue;
        // The renderer and materials are fetched only once there is something to draw, so a run
        // without visible particles never creates them.
        if (!renderer) {
            renderer = &Renderer::of(m_engine);
            if (!m_render) {
                m_render = std::make_unique<RenderState>();
                auto tex = std::make_shared<Texture>(ParticleSystem::softDotImage(), "particle-dot");
                tex->filter = TextureFilter::Linear;
                m_render->alpha = Material::make("sprite");
                m_render->additive = Material::make("additive");
                for (auto* m : {m_render->alpha.get(), m_render->additive.get()}) {
                    m->mainTexture = tex;
                    // The remaining settings suit flat see-through quads: both faces are drawn,
                    // and no depth is written, so one particle does not hide another behind it.
                    m->cull = CullMode::Off;
                    m->depthWrite = false;
                    m->lit = false;
                }
                m_render->alpha->blend = BlendMode::Alpha;
                m_render->additive->blend = BlendMode::Additive;
            }
        }
        // Each system keeps its own mesh, which is refilled every late frame for the current
        // camera position and rotation.
        if (!ps->renderMesh) {
            ps->renderMesh = std::make_shared<Mesh>();
            ps->renderMesh->name = "particles";
        }
        ps->fillBillboards(*ps->renderMesh, camPos, camRot);
        DrawOptions opt;
        opt.layer = ps->object().layer();
        opt.castShadows = false;
        opt.receiveShadows = false;
        // The matrix is the identity, so the vertices from fillBillboards() must already be in
        // world space.
        renderer->drawMesh(ps->renderMesh,
                           ps->blend == ParticleBlend::Additive ? m_render->additive : m_render->alpha,
                           Mat4::identity(), opt);
    }
}

} // namespace fb
