/*
 * Expands one 64-bit seed into four 32-bit state words and derives the other results from them
 * through next(). Each draw advances that shared state, so adding or removing one changes later
 * results. The sphere and circle points redraw until one fits, so their number of draws varies.
 */
#include "engine/core/random.h"

namespace fb {

void Random::setSeed(uint64_t seed) {
    uint64_t z = seed + 0x9E3779B97F4A7C15ull;
    for (auto& s : m_s) {
        z += 0x9E3779B97F4A7C15ull;
        uint64_t x = z;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        s = uint32_t(x ^ (x >> 31));
    }
    // All-zero state would stay zero forever under the shifts, xors and rotation in next().
    if (!(m_s[0] | m_s[1] | m_s[2] | m_s[3])) m_s[0] = 1;
}

uint32_t Random::next() {
    auto rotl = [](uint32_t x, int k) { return (x << k) | (x >> (32 - k)); };
    uint32_t result = rotl(m_s[1] * 5, 7) * 9;
    uint32_t t = m_s[1] << 9;
    m_s[2] ^= m_s[0];
    m_s[3] ^= m_s[1];
    m_s[1] ^= m_s[2];
    m_s[0] ^= m_s[3];
    m_s[2] ^= t;
    m_s[3] = rotl(m_s[3], 11);
    return result;
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    // range(3, 7) adds next() % 4, which is 0 to 3, and so returns 3 to 6.
    return min + int(next() % uint32_t(max - min));
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        Vec3 v{range(-1.f, 1.f), range(-1.f, 1.f), range(-1.f, 1.f)};
        if (v.sqrLength() <= 1.0f) return v;
    }
}

Vec3 Random::onUnitSphere() {
    for (;;) {
        Vec3 v = insideUnitSphere();
        // Very short vectors are redrawn, as rounding would distort their direction when
        // normalized.
        if (v.sqrLength() > 1e-4f) return v.normalized();
    }
}

Vec2 Random::insideUnitCircle() {
    for (;;) {
        Vec2 v{range(-1.f, 1.f), range(-1.f, 1.f)};
        if (v.sqrLength() <= 1.0f) return v;
    }
}

Quat Random::rotation() {
    Vec3 v = onUnitSphere();
    return Quat::angleAxis(range(0.f, 360.f), v);
}

Color Random::color(float satMin, float satMax, float valMin, float valMax) {
    return Color::hsv(value(), range(satMin, satMax), range(valMin, valMax));
}

} // namespace fb
