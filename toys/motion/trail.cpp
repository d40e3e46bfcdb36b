/*
 * Draws a glowing line under the first touch with pooled particle systems, and builds the scene
 * around it. onStart spawns the copies switched off; after that onFrame only switches them on and
 * off and moves the current one. A copy's goneAt carries its state: negative while it is idle or
 * being drawn, otherwise the scene time at which it goes out. The trail templates must be filled
 * in before onStart runs, as buildParticleTrail does.
 */
#include "toys/motion/trail.h"

#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "toys/kit/feedback.h"
#include "toys/kit/pick.h"
#include "toys/motion/motion_look.h"
#include "toys/spin/spin_look.h"

namespace fb::motion {

void SwipeOnParticles::onStart() {
    kit::startFeedback(engine());
    kit::PointerPick pick;
    pick.begin(engine());
    m_camera = pick.camera();
    // m_current points into this vector, so it must not grow once a swipe can hold a pointer; all
    // the pushes happen here in onStart. With three templates and kCopies = 3 the pool holds at
    // most nine.
    m_pool.reserve(trails.size() * kCopies);
    for (size_t t = 0; t < trails.size(); ++t)
        for (int i = 0; i < kCopies; ++i) {
            SceneObject& o = scene().spawn(trails[t], &object());
            Copy c;
            c.trail = o.get<ParticleSystem>();
            c.templ = int(t);
            o.setActive(false);
            if (c.trail) m_pool.push_back(c);
        }
}

int SwipeOnParticles::liveTrails() const {
    int n = 0;
    for (const Copy& c : m_pool)
        if (ParticleSystem* p = c.trail.get(); p && p->object().activeSelf()) ++n;
    return n;
}

// Returns null when no usable copy of the template is left, so the caller has to check.
SwipeOnParticles::Copy* SwipeOnParticles::take(int templ) {
    Copy* best = nullptr;
    for (Copy& c : m_pool) {
        ParticleSystem* p = c.trail.get();
        // The copy under the finger is passed over, as are copies whose particle system is gone.
        // An idle copy wins at once; otherwise the smallest goneAt does: of copies lingering until
        // 7.0, 6.2 and 6.8 the second is taken.
        if (c.templ != templ || !p || &c == m_current) continue;
        if (!p->object().activeSelf()) return &c;
        if (!best || c.goneAt < best->goneAt) best = &c; // the one that would go out first
    }
    if (best) best->trail->object().setActive(false); // starts again from nothing
    return best;
}

void SwipeOnParticles::place(ParticleSystem& trail, Vec2 screen, float depth) {
    if (Camera* cam = m_camera.get())
        trail.transform().setPositionAndRotation(cam->screenToWorldPoint({screen.x, screen.y, depth}),
                                                 Quat());
}

void SwipeOnParticles::onFrame() {
    const float now = float(engine().time().timeSinceLevelLoad());
    // Runs before the touch is looked at, because onFrame returns early when no finger is down and
    // lingering trails must still go out then. A finger lifted at 5.0 s sets goneAt to 7.0, and
    // the first frame at or after that switches the copy off.
    for (Copy& c : m_pool)
        if (c.goneAt >= 0 && now >= c.goneAt) {
            c.goneAt = -1;
            if (ParticleSystem* p = c.trail.get()) p->object().setActive(false);
        }

    const Input& input = engine().input();
    if (input.touchCount() == 0) return;
    const Touch& touch = input.touch(0);
    if (touch.phase == TouchPhase::Began && !m_pool.empty()) {
        touchStartPos = touch.position;
        isSwiping = true;
        m_current = take(int(engine().random().range(0, int(trails.size()))));
        if (m_current) {
            ParticleSystem& trail = *m_current->trail;
            // A copy taken while lingering still carries its old goneAt, which would switch the
            // trail off while the finger is drawing.
            m_current->goneAt = -1;
            // Placed before it is switched on, so that it does not start where its last swipe
            // ended. The isSwiping step below moves it out to kDepth in the same frame.
            place(trail, touch.position, 0);
            trail.object().setActive(true);
            currentTrailParticles = &trail;
        }
        kit::feedback(engine(), Chime);
    } else if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
        isSwiping = false;
        // The copy stays active where the finger left it. Clearing m_current stops the step below
        // from moving it and lets take() use it again.
        if (m_current) m_current->goneAt = now + kLinger;
        m_current = nullptr;
    }
    if (isSwiping)
        if (ParticleSystem* trail = currentTrailParticles.get(); trail && m_current)
            place(*trail, touch.position, kDepth);
}

// ---------------------------------------------------------------- the scene

namespace {

Template trailTemplate(const char* name, Color head, Color tail) {
    // The colours are captured by value because the builder runs later, when onStart spawns the
    // copies, and these parameters are gone by then.
    return Template{name, [head, tail](SceneObject& root) {
                        auto& ps = root.add<ParticleSystem>();
                        // World space leaves each particle where it was emitted while the object
                        // moves on, which is what draws the line; in local space the whole cloud
                        // would follow the finger.
                        ps.simulationSpace = SimulationSpace::World;
                        ps.blend = ParticleBlend::Additive;
                        // At 110 particles a second living at most 1.3 s, about 143 are alive at
                        // once, so this cap does not thin the trail.
                        ps.maxParticles = 260;
                        ps.rateOverTime = 110;
                        ps.startLifetime = {0.7f, 1.3f};
                        ps.startSpeed = {0.1f, 0.4f};
                        ps.startSize = {0.15f, 0.4f};
                        ps.shape.type = EmitShape::Sphere;
                        ps.shape.radius = 0.08f;
                        ps.startColor = ColorRange::between(head.withAlpha(0.55f), Color(1, 1, 1, 0.45f));
                        ps.colorOverLifetime = {{0, Color::white()}, {0.45f, tail}, {1, tail.withAlpha(0)}};
                        ps.sizeOverLifetime = {{0, 1}, {1, 0.2f}};
                        ps.drag = 1.5f;
                    }};
}

} // namespace

void buildParticleTrail(Scene& scene) {
    Engine& engine = scene.engine();
    const bool tall = spin::portrait(engine);
    kit::Stage stage = spin::frontStage(scene, Color::hex(0x0E1030), SwipeOnParticles::kDepth);
    spin::addBackdrop(scene, Color::hex(0x2A2F78), Color::hex(0x090A22), 8, 60);

    // A few still stars far behind.
    Random stars(7);
    const MeshPtr dot = content::quad(0.08f, 0.08f);
    const MaterialPtr starMat = spin::flatMaterial(engine, Color(1, 1, 1, 0.7f));
    const float w = tall ? 6.0f : 11.0f, h = tall ? 11.0f : 6.0f;
    // The generator has a fixed seed, so the stars come out in the same places each time the scene
    // is built.
    for (int i = 0; i < 70; ++i) {
        SceneObject& s = kit::addPart(scene, nullptr, "Star", dot, starMat,
                                      {stars.range(-w, w), stars.range(-h, h), 7.5f});
        const float k = stars.range(0.5f, 1.6f);
        s.transform().setLocalScale({k, k, 1});
        s.get<MeshRenderer>()->castShadows = false;
    }

    auto& toy = scene.createObject("SwipeOnParticles").add<SwipeOnParticles>();
    toy.trails = {trailTemplate("CyanTrail", Color::hex(0x5CF2FF), Color::hex(0x7B5CFF)),
                  trailTemplate("GoldTrail", Color::hex(0xFFD66B), Color::hex(0xFF5A8A)),
                  trailTemplate("MintTrail", Color::hex(0x8BFFB0), Color::hex(0x2EC4FF))};
    toy.Chime = &spin::addSource(scene.createObject("ChimeSound"), shimmerClip(engine), 0.35f);

    if (stage.canvas) hint(stage.canvas->object(), "Hint", "Swipe to draw with light", tall ? 230 : 90);
}

Image trailIcon(int size) {
    return paint::iconTile(size, Color::hex(0x4B3FB8), Color::hex(0x15133F), [](paint::UnitCanvas& c) {
        const Color cols[] = {Color::hex(0x5CF2FF), Color::hex(0x9E8BFF), Color::hex(0xFF7AC0)};
        // t runs from 0 to 1, taking the curve from (0.18, 0.3) to (0.82, 0.7) while the dots grow
        // and brighten; the large glow drawn last sits on that end point.
        for (int i = 0; i < 14; ++i) {
            const float t = float(i) / 13.0f;
            const Vec2 p{0.18f + 0.64f * t, 0.3f + 0.4f * t * t};
            const Color col = cols[i % 3];
            c.circle(p, 0.02f + 0.05f * t, paint::Brush::radial(p, 0.02f + 0.06f * t, col, col.withAlpha(0)));
            c.circle(p, 0.012f + 0.02f * t, Color::white().withAlpha(0.5f + 0.5f * t));
        }
        c.circle({0.82f, 0.7f}, 0.1f,
                 paint::Brush::radial({0.82f, 0.7f}, 0.12f, Color::white(), Color(1, 1, 1, 0)));
    });
}

} // namespace fb::motion
