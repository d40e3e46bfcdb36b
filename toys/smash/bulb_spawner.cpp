/*
 * Throws pooled bulbs into the air on a timer and shatters the one a new touch hits. Each frame
 * handles the due throw first, then the bulbs whose time is up, then the touch. The array
 * m_thrownAt, parallel to the pool, carries the state between these steps: a time means flying, a
 * negative value means free. Spawner() writes the time, while expiry and shatter() clear it.
 * Physics gravity is shared by the whole world, so it is saved at the start and restored on
 * destruction.
 */
#include "toys/smash/bulb_spawner.h"

#include "app/ui_handler.h"
#include "engine/content/materials.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/facilities/haptics.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "toys/kit/feedback.h"
#include "toys/kit/stage.h"
#include "toys/smash/smash_framing.h"

#include <string>

namespace fb::smash {

int BulbSpawnManager::Counter = 0;

namespace {
StaticReset s_reset([] { BulbSpawnManager::Counter = 0; });
constexpr int kPoolSize = 8;
} // namespace

void BulbSpawnManager::onStart() {
    kit::startFeedback(engine());
    Physics3D& physics = Physics3D::of(engine());
    // Saved before it is replaced; m_started then tells onDestroy that there is a real value to
    // put back, in case the component goes away without having started.
    m_savedGravity = physics.gravity();
    physics.setGravity(kGravity);
    m_started = true;
    Counter = 0;
    // Sized once here, so the pool must be complete before the start and must not grow later; both
    // are read with the same index.
    m_thrownAt.assign(pool.size(), -1.0f);
    m_nextThrow = engine().time().time() + kFirstThrow;
}

void BulbSpawnManager::onDestroy() {
    if (m_started) Physics3D::of(engine()).setGravity(m_savedGravity);
}

void BulbSpawnManager::onFrame() {
    const double now = engine().time().time();
    if (now >= m_nextThrow) {
        // Steps from the planned time and not from now, so late frames don't make the rhythm
        // drift. After a long stall one throw follows per frame until the plan has caught up.
        m_nextThrow += kInterval;
        Spawner();
    }
    // At one throw every 1.5 s and a life of 5 s, the timer keeps at most four bulbs flying, so a
    // pool of eight has free ones to spare.
    for (size_t i = 0; i < pool.size(); ++i)
        if (m_thrownAt[i] >= 0 && now - m_thrownAt[i] >= kLifetime) {
            m_thrownAt[i] = -1;
            if (SceneObject* b = pool[i].get()) b->setActive(false);
        }

    Input& input = engine().input();
    // The timers above have run by now, so returning here on a frame without a new touch doesn't
    // hold up throws or expiry.
    if (input.touchCount() < 1 || input.touch(0).phase != TouchPhase::Began) return;
    Camera* cam = Camera::main(engine());
    if (!cam) return;
    RaycastHit hit;
    if (!Physics3D::of(engine()).raycast(cam->screenPointToRay(input.touch(0).position), hit)) return;
    SceneObject& o = hit.collider->object();
    if (o.tag() == kBulbTag) shatter(o);
}

void BulbSpawnManager::Spawner() {
    if (spawnPlaces.empty() || pool.empty()) return;
    const SceneObject* place = spawnPlaces[size_t(engine().random().range(0, int(spawnPlaces.size())))].get();
    if (!place) return;
    // The first free entry wins at once; otherwise the smallest time is kept. Times of 3.1, -1 and
    // 4.6 pick the second as free, and 3.1, 1.6 and 4.6 pick it as the oldest.
    size_t pick = 0;
    for (size_t i = 0; i < pool.size(); ++i) {
        if (m_thrownAt[i] < 0) {
            pick = i;
            break;
        }
        if (m_thrownAt[i] < m_thrownAt[pick]) pick = i;
    }
    SceneObject* bulb = pool[pick].get();
    if (!bulb) return;
    bulb->setActive(false); // a bulb still flying starts over
    bulb->transform().setPosition(place->transform().position());
    bulb->transform().setRotation(Quat::identity());
    bulb->setActive(true);
    if (auto* rb = bulb->get<RigidBody>()) {
        // A reused body may still carry motion from its last flight, which would add to the new
        // throw, so both velocities are cleared before the push.
        rb->setVelocity({});
        rb->setAngularVelocity({});
        // Acceleration mode leaves the mass out. With a force of 500 and a physics step of 0.02 s,
        // for example, the bulb leaves at 10 m/s and rises about 10 * 10 / (2 * 6) = 8.3 m, less a
        // little drag.
        rb->addForce(place->transform().up() * forceMagnitude, ForceMode::Acceleration);
        rb->addTorque({0, 0, engine().random().range(-2.0f, 2.0f)}, ForceMode::VelocityChange);
    }
    m_thrownAt[pick] = engine().time().time();
}

void BulbSpawnManager::shatter(SceneObject& bulb) {
    if (AudioSource* s = brokenGlassSound.get()) {
        // A sound bank on the same object varies the crash; without one, or with an empty one, the
        // source plays the clip it already has.
        if (auto* bank = s->object().get<kit::SoundBank>(); bank && !bank->clips.empty())
            s->clip = bank->clips[size_t(engine().random().range(0, int(bank->clips.size())))];
        s->play();
    }
    shatterParticleEffect.emit(bulb.transform().transformPoint({0, look::kGlobeHeight, 0}),
                               look::glassTint(bulb));
    // Frees the pool entry, so the bulb can be thrown again at once and the lifetime check leaves
    // it alone.
    for (size_t i = 0; i < pool.size(); ++i)
        if (pool[i].get() == &bulb) m_thrownAt[i] = -1;
    bulb.setActive(false);
    if (app::UIHandler::isOnVibrate) Haptics::of(engine()).pop();
    ++Counter;
    if (ui::Text* t = CounterTxt.get()) t->text = std::to_string(Counter);
}

void buildBulbSpawner(Scene& scene) {
    Engine& engine = scene.engine();
    kit::Stage stage = frontStage(scene, Color::hex(0x33457A), Color::hex(0x8490B8));
    fitCamera(scene, *stage.camera, 4.8f, 5.4f, {0, 0.2f, 0});

    auto& floor = scene.createObject("Floor");
    floor.transform().setPosition({0, -6.2f, 0});
    auto& fr = floor.add<MeshRenderer>();
    fr.mesh = content::box({80, 0.4f, 8});
    fr.setSharedMaterial(content::litMaterial(engine, Color::hex(0x5B4A8A), 0.3f));

    auto& toy = scene.createObject("BulbSpawnManager").add<BulbSpawnManager>();
    // Strong enough that one step of acceleration throws a bulb about 8 m up.
    toy.forceMagnitude = 500;
    toy.shatterParticleEffect = look::addGlassBurst(scene);
    toy.brokenGlassSound = look::addGlassSound(scene.createObject("BrokenGlassSound"));
    toy.CounterTxt = &kit::counterLabel(stage.canvas->object(), "0");

    const float xs[] = {-3.0f, -1.0f, 1.0f, 3.0f};
    for (int i = 0; i < 4; ++i) {
        auto& place = scene.createObject("SpawnPlace" + std::to_string(i));
        place.transform().setPosition({xs[i], -6.0f, 0});
        // Outer places lean by 9 degrees and inner ones by 3. Spawner() throws along the place's
        // up direction, so this angle aims the throw.
        place.transform().setEulerAngles({0, 0, xs[i] * 3.0f}); // leaning in towards the middle
        toy.spawnPlaces.push_back(&place);
    }
    for (int i = 0; i < kPoolSize; ++i) {
        auto& bulb = scene.createObject("Bulb" + std::to_string(i));
        bulb.setTag(kBulbTag);
        bulb.transform().setLocalScale({1.4f, 1.4f, 1.4f});
        look::dressBulb(bulb, look::bulbColor(i));
        auto& rb = bulb.add<RigidBody>();
        rb.mass = 0.1f;
        rb.drag = 0.05f;
        // Bulbs wait inactive, matching the -1 that onStart gives each entry, until Spawner()
        // wakes them.
        bulb.setActive(false);
        toy.pool.push_back(&bulb);
    }
}

Image bulbSpawnerIcon(int size) {
    return paint::iconTile(size, Color::hex(0x4FA3FF), Color::hex(0x1F2A4A), [](paint::UnitCanvas& c) {
        // The arc runs over the top of a circle from 40 to 140 degrees, suggesting the path of a
        // throw.
        c.arc({0.5f, 0.1f}, 0.42f, 40, 140, 0.02f, Color(1, 1, 1, 0.55f));
        look::paintBulb(c, {0.3f, 0.46f}, 0.12f, look::bulbColor(1), false);
        look::paintBulb(c, {0.7f, 0.62f}, 0.13f, look::bulbColor(4), true);
    });
}

} // namespace fb::smash
