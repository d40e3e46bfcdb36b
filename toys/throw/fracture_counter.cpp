/*
 * Builds a peg board over a jar and runs the count of marbles that land in it. A tap goes to
 * MarbleDropper, which turns it into an x on the board and sends out the next pooled marble; when
 * that marble enters the jar's trigger, BallUIHandler raises the static counter and pushes the
 * panel's bar on. The bar, not the counter, decides when the round is over, and a timed sequence
 * then zeroes the counter and reloads the scene. The counter outlives the scene, so the builder
 * writes its current value into the new label, while the bar starts empty.
 */
#include "toys/throw/fracture_counter.h"

#include "app/look.h"
#include "engine/audio/synth.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/content/pictures.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "toys/kit/feedback.h"
#include "toys/pop/pop_look.h"
#include "toys/smash/smash_framing.h"
#include "toys/throw/ball_throw.h"
#include "toys/throw/throw_look.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace fb::throwing {

// Shared by the whole program and untouched by a scene reload, which is why resetGame has to zero
// it.
int BallUIHandler::counter = 0;

namespace {
StaticReset s_reset([] { BallUIHandler::counter = 0; });
} // namespace

void BallUIHandler::onStart() { kit::startFeedback(engine()); }

// Prefers the object that carries the body, since the tag is set on the marble itself. Counting
// and the chime come before the panel checks, so they work without a panel; without a bar the
// round cannot complete.
void BallUIHandler::onTriggerEnter(const TriggerEvent& e) {
    SceneObject* o = e.otherBody ? &e.otherBody->object() : e.other;
    if (!o || !o->compareTag(kPlayerTag)) return;
    if (counter < kMaxCount) ++counter;
    kit::feedback(engine(), enterSound);
    FracturePanel* p = panel.get();
    if (!p) return;
    show();
    ui::Slider* bar = p->Bar.get();
    if (!bar) return;
    // Twenty steps of 0.05 fill an empty bar. If the scene is entered with 7 already counted, the
    // counter reaches its cap of 20 after 13 marbles, when the bar is at 0.65, and stays there
    // while the bar fills.
    bar->setValue(bar->value() + kStep);
    if (bar->value() >= 1) {
        p->CompleteGame = true;
        if (SceneObject* fx = p->ParticlesComplete.get()) fx->setActive(true);
        startSequence(resetGame());
    }
}

void BallUIHandler::show() {
    ui::Text* t = panel ? panel->Counter.get() : nullptr;
    if (!t) return;
    // Sixteen characters hold any 32-bit int: at most eleven with the sign, plus the terminator.
    std::snprintf(m_text, sizeof m_text, "%d", counter);
    if (t->text != m_text) t->text.assign(m_text);
}

// The full count stays in place for the first two seconds. It must be zeroed before the reload,
// because the rebuilt label takes its first text from counter.
Task BallUIHandler::resetGame() {
    co_await wait(2.0f);
    counter = 0;
    co_await wait(2.0f);
    engine().scenes().reload();
}

void MarbleDropper::onStart() { engine().input().mouseActsAsTouch = true; }

void MarbleDropper::onFrame() {
    Input& input = engine().input();
    if (!input.pointerDown()) return;
    Camera* cam = Camera::main(engine());
    if (!cam) return;
    // Where the finger's ray crosses the board's plane (z = 0).
    const Ray r = cam->screenPointToRay(input.pointerPosition());
    // A ray almost parallel to the board would divide by nearly zero, so that tap is dropped.
    // Otherwise the ray parameter is -origin.z / direction.z: from z = -10 with a direction z of
    // 0.8 it is 12.5. Only x is used; the height comes from dropHeight.
    if (std::abs(r.direction.z) < 1e-4f) return;
    drop(r.at(-r.origin.z / r.direction.z).x);
}

// Walks the pool as a ring, and the empty check keeps the modulo from dividing by zero. The index
// moves on before the null check, so a slot whose marble has gone costs one tap and does not block
// the ring.
SceneObject* MarbleDropper::drop(float x) {
    if (pool.empty()) return nullptr;
    SceneObject* m = pool[m_next % pool.size()].get();
    m_next = (m_next + 1) % pool.size();
    if (!m) return nullptr;
    m->setActive(false); // one still out starts over
    // A little jitter, so two drops at one spot do not stack on a peg.
    const float jitter = engine().random().range(-0.04f, 0.04f);
    // The jitter is added after the clamp, so x can reach 3.64. With a radius of 0.28 the marble
    // then ends at 3.92, still clear of the wall's inner face at 4.1.
    m->transform().setPosition({std::clamp(x, -halfWidth, halfWidth) + jitter, dropHeight, 0});
    m->setActive(true);
    if (RigidBody* rb = m->get<RigidBody>()) {
        // Clears both velocities so that a marble taken back in mid-fall starts from rest.
        rb->setVelocity({});
        rb->setAngularVelocity({});
    }
    ++dropped;
    return m;
}

namespace {

constexpr float kMarble = 0.28f;
// Six more than the twenty that fill the bar; the 27th drop takes the first marble again.
constexpr int kPoolSize = 26;
constexpr float kJarHalf = 1.9f, kJarBottom = -5.4f, kJarTop = -3.0f;

// Makes a fixed piece of the board. The collider is a plain box on the same object, so it turns
// with the mesh and ignores the rounded edges.
void solid(Scene& scene, const char* name, Vec3 size, Vec3 at, float turnZ, const MaterialPtr& mat) {
    auto& o = kit::addPart(scene, nullptr, name, content::roundedBox(size, 0.06f, 2), mat, at, {0, 0, turnZ});
    o.add<BoxCollider>().size = size;
}

ui::Slider& progressBar(SceneObject& canvas) {
    auto& rt = app::look::element(canvas, "Bar");
    rt.anchorMin = rt.anchorMax = {0.5f, 1};
    rt.pivot = {0.5f, 1};
    rt.sizeDelta = {720, 56};
    rt.anchoredPosition = {0, -210};
    app::look::panel(rt.object(), "Track", Color(1, 1, 1, 0.7f), 28)
        .object()
        .get<ui::RectTransform>()
        ->stretch();
    auto& fill = app::look::element(rt.object(), "Fill");
    // Both anchors start at the left edge, which gives the fill no width at value 0; the slider
    // drives this rect.
    fill.anchorMin = {0, 0};
    fill.anchorMax = {0, 1};
    fill.sizeDelta = {0, 0};
    app::look::panel(fill.object(), "FillBar", Color::hex(0x3DDC84), 28)
        .object()
        .get<ui::RectTransform>()
        ->stretch({6, 6}, {6, 6});
    auto& s = rt.object().add<ui::Slider>();
    s.fillRect = &fill;
    s.interactable = false; // a gauge, not a control
    s.setValueWithoutNotify(0);
    return s;
}

} // namespace

void buildFractureCounter(Scene& scene) {
    Engine& engine = scene.engine();
    kit::Stage stage = smash::frontStage(scene, Color::hex(0x6C5CE7), Color::hex(0x9C94C8), 0.6f);
    // Room above the board for the counter, the bar and the hint.
    smash::fitCamera(scene, *stage.camera, 4.7f, 7.7f, {0, 1.7f, 0});

    const MaterialPtr wood = content::litMaterial(engine, Color::hex(0xFFC15E), 0.4f);
    const MaterialPtr pegMat = content::litMaterial(engine, Color::hex(0xFF5C8A), 0.8f);
    solid(scene, "WallLeft", {0.3f, 9.6f, 1}, {-4.25f, 0.0f, 0}, 0, wood);
    solid(scene, "WallRight", {0.3f, 9.6f, 1}, {4.25f, 0.0f, 0}, 0, wood);
    // The funnel down into the jar.
    const float slope = std::atan2(1.2f, 4.4f - kJarHalf) * kRad2Deg;
    // Each side runs from x = 4.4 down to the jar's edge at 1.9, falling 1.2, which gives about
    // 25.6 degrees and a length of 2.77. The extra 0.3 makes the ends overlap the wall and the
    // jar.
    const float len = std::hypot(1.2f, 4.4f - kJarHalf) + 0.3f;
    const float mid = kJarTop + 0.6f;
    solid(scene, "FunnelLeft", {len, 0.22f, 1}, {-(4.4f + kJarHalf) * 0.5f, mid, 0}, -slope, wood);
    solid(scene, "FunnelRight", {len, 0.22f, 1}, {(4.4f + kJarHalf) * 0.5f, mid, 0}, slope, wood);

    // Staggered rows of pegs.
    const MeshPtr peg = content::cylinder(0.14f, 0.9f, 16);
    int n = 0;
    for (int row = 0; row < 5; ++row) {
        const float y = 3.2f - 1.15f * float(row);
        // Rows of 7 and 6 are both centred, so odd rows shift by half a spacing: x from -3.45 to
        // 3.45, then from -2.875 to 2.875. Neighbours leave a gap of 0.87, enough for a marble
        // 0.56 across.
        const int count = row % 2 ? 6 : 7;
        for (int i = 0; i < count; ++i) {
            const float x = (float(i) - 0.5f * float(count - 1)) * 1.15f;
            auto& p =
                kit::addPart(scene, nullptr, "Peg" + std::to_string(n++), peg, pegMat, {x, y, 0}, {90, 0, 0});
            // A sphere is enough for a peg lying along z: the marbles stay at z = 0, where its
            // outline matches the cylinder's.
            p.add<SphereCollider>().radius = 0.14f;
        }
    }

    // The jar: glass sides and a floor, and the trigger that counts.
    const MaterialPtr glass = glassMaterial(Color::hex(0xCFEFFF));
    solid(scene, "JarLeft", {0.14f, kJarTop - kJarBottom, 1}, {-kJarHalf, 0.5f * (kJarTop + kJarBottom), 0},
          0, glass);
    solid(scene, "JarRight", {0.14f, kJarTop - kJarBottom, 1}, {kJarHalf, 0.5f * (kJarTop + kJarBottom), 0},
          0, glass);
    solid(scene, "JarFloor", {2 * kJarHalf + 0.14f, 0.2f, 1}, {0, kJarBottom, 0}, 0, glass);
    auto& zone = scene.createObject("Jar");
    // The trigger reaches from -5.3, the top of the jar's floor, to -3.5, half a unit below the
    // rim, so a marble has to be well inside before it counts.
    zone.transform().setPosition({0, 0.5f * (kJarTop + kJarBottom) - 0.2f, 0});
    auto& box = zone.add<BoxCollider>();
    box.size = {2 * kJarHalf - 0.2f, kJarTop - kJarBottom - 0.6f, 0.8f};
    box.isTrigger = true;
    auto& handler = zone.add<BallUIHandler>();
    handler.enterSound = &addSource(scene, "EnterSound", synth::chime(1046.5f, 4), 0.7f);

    // The marbles, waiting out of sight.
    Ref<AudioSource> tick = &addSource(scene, "TickSound", synth::click(9), 0.6f);
    const MeshPtr ball = content::sphere(kMarble, 24, 12);
    static const uint32_t tints[] = {0x4FC3F7, 0xFF8A65, 0xAED581, 0xFFD54F, 0xBA68C8, 0x4DD0E1};
    auto& dropper = scene.createObject("MarbleDropper").add<MarbleDropper>();
    for (int i = 0; i < kPoolSize; ++i) {
        auto& m = scene.createObject("Marble" + std::to_string(i));
        // The jar's handler ignores objects without this tag.
        m.setTag(kPlayerTag);
        auto& r = m.add<MeshRenderer>();
        r.mesh = ball;
        r.setSharedMaterial(content::litMaterial(engine, Color::hex(tints[i % 6]), 0.95f));
        m.add<SphereCollider>().radius = kMarble;
        auto& rb = m.add<RigidBody>();
        rb.mass = 0.05f;
        // Keeps the marble in the plane of the pegs and lets it roll about z only.
        rb.constraints = lock::kPositionZ | lock::kRotationX | lock::kRotationY;
        m.add<ThrownBall>().Knock = tick;
        m.setActive(false);
        dropper.pool.push_back(&m);
    }

    // Built inactive with playOnAwake set, so switching the object on is what starts the burst.
    auto& done = pop::look::addConfetti(scene, {0, 0, -1}, 5);
    done.playOnAwake = true;
    done.object().setActive(false);

    auto& panel = scene.createObject("FracturePanel").add<FracturePanel>();
    panel.ParticlesComplete = &done.object();
    handler.panel = &panel;
    if (stage.canvas) {
        SceneObject& canvas = stage.canvas->object();
        panel.Counter = &kit::counterLabel(canvas, std::to_string(BallUIHandler::counter));
        panel.Bar = &progressBar(canvas);
        hint(canvas, "Tap to drop a marble", -310);
    }
}

Image fractureCounterIcon(int size) {
    return paint::iconTile(size, Color::hex(0x9F8CFF), Color::hex(0x4B3BC4), [](paint::UnitCanvas& c) {
        // Pegs, marbles dropping into a jar, and a filling bar.
        for (int r = 0; r < 3; ++r)
            for (int i = 0; i < 4 - r % 2; ++i)
                c.circle({0.26f + 0.16f * float(i) + 0.08f * float(r % 2), 0.78f - 0.12f * float(r)}, 0.022f,
                         Color::hex(0xFF5C8A));
        c.rrect({0.32f, 0.14f}, {0.68f, 0.4f}, 0.03f, Color(0.85f, 0.95f, 1.0f, 0.5f));
        const uint32_t tints[] = {0x4FC3F7, 0xFF8A65, 0xAED581, 0xFFD54F};
        for (int i = 0; i < 4; ++i)
            c.circle({0.4f + 0.07f * float(i), 0.2f + 0.02f * float(i % 2)}, 0.035f, Color::hex(tints[i]));
        c.circle({0.46f, 0.52f}, 0.035f, Color::hex(0xBA68C8));
        c.rrect({0.2f, 0.88f}, {0.8f, 0.93f}, 0.025f, Color(1, 1, 1, 0.7f));
        c.rrect({0.2f, 0.88f}, {0.56f, 0.93f}, 0.025f, Color::hex(0x3DDC84));
    });
}

} // namespace fb::throwing
