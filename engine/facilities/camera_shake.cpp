/*
 * Keeps a fixed set of shake slots and turns the live ones into one offset per frame. ShakeOnce
 * fills a slot; onLateFrame removes the last offset, ages the slots, sums their noise and applies
 * the result. m_position and m_rotation must always equal what is currently applied, because
 * takeOffset undoes exactly those values.
 */
#include "engine/facilities/camera_shake.h"

#include "engine/core/engine.h"

#include <algorithm>
#include <cmath>

namespace fb {

namespace {
/// Smooth noise in [-1, 1]: three incommensurate sines.
float wobble(float t, float seed) {
    // The weights add up to 1, which keeps the sum within [-1, 1].
    return 0.55f * std::sin(t * 1.0f + seed) + 0.3f * std::sin(t * 2.31f + seed * 1.7f) +
           0.15f * std::sin(t * 4.13f + seed * 2.9f);
}
} // namespace

float CameraShaker::Shake::strength() const {
    // With fadeIn 0.2 and fadeOut 0.4, age 0.1 gives 0.5 and age 0.3 gives 1 - 0.1 / 0.4 = 0.75.
    if (age < fadeIn) return fadeIn > 0 ? age / fadeIn : 1.0f;
    const float out = age - fadeIn;
    if (out >= fadeOut) return 0.0f;
    return fadeOut > 0 ? 1.0f - out / fadeOut : 0.0f;
}

void CameraShaker::ShakeOnce(float magnitude, float roughness, float fadeIn, float fadeOut) {
    Shake* slot = nullptr;
    for (Shake& s : m_shakes)
        if (!s.live) {
            slot = &s;
            break;
        }
    if (!slot) { // full: replace the one nearest its end
        slot = &m_shakes[0];
        for (Shake& s : m_shakes)
            if (s.length() - s.age < slot->length() - slot->age) slot = &s;
    }
    // Each axis gets its own seed, so the axes don't tremble in step.
    Random& r = engine().random();
    *slot = Shake{std::max(0.0f, magnitude),
                  std::max(0.0f, roughness),
                  std::max(0.0f, fadeIn),
                  std::max(0.0f, fadeOut),
                  0,
                  0,
                  {r.range(0.0f, 100.0f), r.range(0.0f, 100.0f), r.range(0.0f, 100.0f)},
                  true};
}

int CameraShaker::active() const {
    int n = 0;
    for (const Shake& s : m_shakes)
        n += s.live ? 1 : 0;
    return n;
}

void CameraShaker::takeOffset() {
    Transform& t = transform();
    t.setLocalPosition(t.localPosition() - m_position);
    // onLateFrame multiplies the shake in on the right, so its inverse must go on the right as
    // well.
    t.setLocalRotation(t.localRotation() * Quat::euler(m_rotation).inverse());
    m_position = {};
    m_rotation = {};
}

void CameraShaker::onLateFrame() {
    takeOffset();
    const float dt = engine().time().deltaTime();
    Vec3 pos, rot;
    for (Shake& s : m_shakes) {
        if (!s.live) continue;
        s.age += dt;
        const float k = s.strength();
        // An ended shake adds nothing, so after the last one the offset is zero.
        if (s.age >= s.length()) {
            s.live = false;
            continue;
        }
        // The noise slows as the shake weakens, but not below a fifth of full pace: at roughness
        // 1, from 25 units a second down to 5.
        s.tick += dt * s.roughness * 25.0f * std::max(k, 0.2f);
        const Vec3 n{wobble(s.tick, s.seed.x), wobble(s.tick, s.seed.y), wobble(s.tick, s.seed.z)};
        pos += n * (s.magnitude * k);
        rot += n * (s.magnitude * k);
    }
    m_position = {pos.x * positionInfluence.x, pos.y * positionInfluence.y, pos.z * positionInfluence.z};
    m_rotation = {rot.x * rotationInfluence.x, rot.y * rotationInfluence.y, rot.z * rotationInfluence.z};
    Transform& t = transform();
    t.setLocalPosition(t.localPosition() + m_position);
    t.setLocalRotation(t.localRotation() * Quat::euler(m_rotation));
}

void CameraShaker::onDisable() {
    takeOffset();
    for (Shake& s : m_shakes)
        s.live = false;
}

} // namespace fb
