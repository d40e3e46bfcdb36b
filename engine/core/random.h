// A seeded random source (xoshiro128**). The engine owns one, seeded from
// --seed; runs with the same seed and input are the same.
#pragma once

#include "engine/math/math.h"

#include <cstdint>

namespace fb {

class Random {
  public:
    explicit Random(uint64_t seed = 1) { setSeed(seed); }
    void setSeed(uint64_t seed);

    uint32_t next();
    /// Uniform in [0, 1].
    float value() { return float(next() >> 8) * (1.0f / 16777215.0f); }
    /// Uniform in [min, max] (both included).
    float range(float min, float max) { return min + (max - min) * value(); }
    /// Uniform integer in [min, max) (max excluded); min when max <= min.
    int range(int min, int max);
    bool chance(float p) { return value() < p; }
    Vec3 insideUnitSphere();
    Vec3 onUnitSphere();
    Vec2 insideUnitCircle();
    Quat rotation();
    Color color(float satMin = 0.6f, float satMax = 1.0f, float valMin = 0.8f, float valMax = 1.0f);

  private:
    uint32_t m_s[4];
};

} // namespace fb
