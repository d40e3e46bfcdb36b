/*
 * Sends balloons up past the camera and pops the one under a press. InstantiateObjects fills a
 * pool for each template, then a sequence calls spawnOne at random intervals; enabling a balloon
 * makes FloatUp choose the speed, depth and sideways place of that flight. An inactive balloon is
 * a free one, so passing the ceiling and being popped both return it to the pool with no further
 * bookkeeping. InstantiateRandom counts the pops it is told of, while its own sequence switches
 * bubble generators on.
 */
#include "toys/balloons/floating_balloons.h"

#include "app/ui_handler.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/facilities/haptics.h"
#include "toys/balloons/balloon_look.h"
#include "toys/kit/feedback.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace fb::balloons {

void FloatUp::onEnable() {
    m_time = 0;
    Random& random = engine().random();
    m_phase = random.range(0.0f, 6.283f);
    speed = random.range(minSpeed, maxSpeed);
    Vec3 p = transform().position();
    p.z = random.range(minDepth, maxDepth);
    // Somewhere across what the camera sees at this depth.
    float half = 3.5f;
    if (Camera* cam = Camera::main(engine())) {
        const float depth = p.z - cam->transform().position().z;
        // Half the visible width at this depth, less a margin of 0.9. With a 60 degree view, depth
        // 10 and aspect 0.5 it is 10 * 0.577 * 0.5 - 0.9, about 2. The floor of 0.5 keeps the
        // range below the right way round when the balloon is close to the camera or behind it.
        half = std::max(0.5f, depth * std::tan(cam->fieldOfView * 0.5f * kDeg2Rad) * cam->aspect() - 0.9f);
    }
    m_x = p.x + random.range(-half, half);
    p.x = m_x;
    transform().setPosition(p);
}

void FloatUp::onFrame() {
    const float dt = engine().time().deltaTime();
    m_time += dt;
    Vec3 p = transform().position();
    p.y += speed * dt;
    // Worked out from the fixed centre m_x rather than added to the last x, so the sway cannot
    // build up into a drift.
    p.x = m_x + sway * std::sin(m_time * 1.3f + m_phase);
    transform().setPosition(p);
    // A lean into the sway, about the camera's axis, on top of the spawn turn.
    transform().setRotation(
        Quat::angleAxis(8.0f * std::sin(m_time * 1.3f + m_phase + 0.6f), Vec3::forward()) *
        Quat::euler(0, 90, 0));
    if (p.y > ceiling) object().setActive(false);
}

void InstantiateRandom::onStart() { startSequence(generators()); }

Task InstantiateRandom::generators() {
    for (;;) {
        // Held as a Ref across the wait and looked up again afterwards, since the generator may be
        // gone by then. Picks are independent: drawing one that is already on adds no stream that
        // time.
        Ref<SceneObject> next;
        if (!BubblesGenerator.empty())
            next = BubblesGenerator[size_t(engine().random().range(0, int(BubblesGenerator.size())))];
        co_await wait(kGeneratorWait);
        if (SceneObject* g = next.get()) g->setActive(true);
    }
}

void InstantiateRandom::Updater() {
    ++Counter;
    if (ui::Text* t = count.get()) {
        std::snprintf(m_text, sizeof m_text, "%d", Counter);
        if (t->text != m_text) t->text.assign(m_text);
    }
}

void InstantiateObjects::onCreate() {
    kit::startFeedback(engine());
    m_pick.begin(engine());
    meter.bind(*this);
}

void InstantiateObjects::onStart() {
    // One pool per entry of Baloon, null entries included, so the same index serves both lists.
    m_pool.assign(Baloon.size(), {});
    for (size_t k = 0; k < Baloon.size(); ++k) {
        if (!Baloon[k]) continue;
        m_pool[k].reserve(size_t(poolPerTemplate) * 2);
        for (int i = 0; i < poolPerTemplate; ++i) {
            SceneObject& b = scene().spawn(*Baloon[k], transform().position(), Quat::euler(0, 90, 0));
            b.setActive(false);
            m_pool[k].push_back(&b);
        }
    }
    meter.showFirstEmoji();
    startSequence(spawning());
}

Task InstantiateObjects::spawning() {
    for (;;) {
        spawnOne();
        co_await wait(engine().random().range(kMinWait, kMaxWait));
    }
}

SceneObject* InstantiateObjects::spawnOne() {
    if (Baloon.empty()) return nullptr;
    const size_t k = size_t(engine().random().range(0, int(Baloon.size())));
    if (!Baloon[k]) return nullptr;
    const Vec3 at = transform().position();
    const Quat turn = Quat::euler(0, 90, 0);
    for (auto& ref : m_pool[k])
        if (SceneObject* b = ref.get(); b && !b->activeSelf()) {
            // The place is reset before the balloon is enabled because FloatUp::onEnable reads it:
            // with the old x left in, each flight would start from where the last one ended.
            b->transform().setPositionAndRotation(at, turn);
            b->setActive(true);
            return b;
        }
    // All copies are flying, so the pool grows by one and keeps the newcomer for later flights.
    SceneObject& b = scene().spawn(*Baloon[k], at, turn);
    m_pool[k].push_back(&b);
    return &b;
}

int InstantiateObjects::flying() const {
    int n = 0;
    for (auto& kind : m_pool)
        for (auto& ref : kind)
            if (SceneObject* b = ref.get(); b && b->activeSelf()) ++n;
    return n;
}

void InstantiateObjects::onFrame() {
    Input& input = engine().input();
    // Ahead of the early returns, so the meter is updated on frames without a press too.
    meter.fall(input);
    if (!input.pointerDown()) return;
    SceneObject* hit = m_pick.under(engine(), mask);
    if (!hit) return;
    look::burst(Destroy_Particle.get(), *hit, burstCount);
    hit->setActive(false); // back to the pool at once
    // Not behind the sound switch: with sound off the master volume silences it.
    if (AudioSource* s = Sound.get()) s->play();
    if (InstantiateRandom* ir = IR.get()) ir->Updater();
    meter.rise(meter.DecreasePoint + 0.1f);
    if (app::UIHandler::isOnVibrate) Haptics::of(engine()).pop();
}

} // namespace fb::balloons
