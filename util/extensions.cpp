/*
 * Implements the shared numeric, random, vector and quaternion helpers. Most are pure functions of
 * their arguments. The random ones share a single generator with a fixed starting seed, so the
 * order of calls across the program decides which numbers each caller gets.
 */
#include "util/extensions.h"

#include "engine/core/engine.h"

#include <cmath>

namespace fb {

namespace {
constexpr uint64_t kRandSeed = 0x5eed'f1d6'e7b0ULL;
Random& runGenerator() {
    // A function-local static is built on first call, so the generator is ready even for code that
    // runs during static initialisation.
    static Random r(kRandSeed);
    return r;
}
// Tests start each run from the same sequence.
StaticReset s_resetRand([] { runGenerator().setSeed(kRandSeed); });
} // namespace

namespace Extensions {

float remap(float from, float fromMin, float fromMax, float toMin, float toMax) {
    return (from - fromMin) / (fromMax - fromMin) * (toMax - toMin) + toMin;
}

float linearRemap(float value, float valueRangeMin, float valueRangeMax, float newRangeMin,
                  float newRangeMax) {
    return remap(value, valueRangeMin, valueRangeMax, newRangeMin, newRangeMax);
}

int remap(int from, int fromMin, int fromMax, int toMin, int toMax) {
    // Widening to long long keeps the differences from overflowing int. For remap(25, 0, 10, 5,
    // 15) the quotient is 25 / 10 = 2, and the result is 5 + 2 * 10 = 25.
    const long long range = (long long)fromMax - fromMin;
    const long long quotient = range == 0 ? 0 : ((long long)from - fromMin) / range;
    return int(toMin + quotient * ((long long)toMax - toMin));
}

long long roundOff(long long i) {
    long long q = i / 10, r = i % 10; // both truncated toward zero
    const long long away = i < 0 ? -1 : 1;
    const long long ar = r < 0 ? -r : r;
    // A remainder of exactly 5 moves away from zero only when the quotient is odd. For 35, q = 3
    // becomes 4 and gives 40; for -25, q = -2 is even and stays, giving -20.
    if (ar > 5 || (ar == 5 && q % 2 != 0)) q += away;
    return q * 10;
}

int roundOff(int i) { return int(roundOff((long long)i)); }

const char* toOrdinal(int value) {
    // The remainder keeps the sign of value, so negative numbers match no case and get "th".
    const int v = value % 100;
    if (v == 11 || v == 12 || v == 13) return "th";
    switch (v % 10) {
    case 1:
        return "st";
    case 2:
        return "nd";
    case 3:
        return "rd";
    default:
        return "th";
    }
}

bool approximately(Quat quatA, Quat value, float acceptableRange) {
    // The absolute value makes q and -q equal, as both describe the same rotation. The measure
    // presumes unit quaternions.
    return 1.0f - std::fabs(Quat::dot(quatA, value)) < acceptableRange;
}

Random& rand() { return runGenerator(); }
void seedRand(uint64_t seed) { runGenerator().setSeed(seed); }

int withRandomSign(int value, float negativeProbability) {
    return rand().value() < negativeProbability ? -value : value;
}

} // namespace Extensions

namespace VectorExtensionMethods {

Vec3 nearestPointOnAxis(Vec3 axisDirection, Vec3 point, bool isNormalized) {
    if (!isNormalized) axisDirection = axisDirection.normalized();
    return axisDirection * Vec3::dot(point, axisDirection);
}

Vec3 nearestPointOnLine(Vec3 lineDirection, Vec3 point, Vec3 pointOnLine, bool isNormalized) {
    if (!isNormalized) lineDirection = lineDirection.normalized();
    return pointOnLine + lineDirection * Vec3::dot(point - pointOnLine, lineDirection);
}

Vec3 getDirection(Vec3 right, Vec3 left) { return (right - left).normalized(); }
Vec2 getDirection(Vec2 right, Vec2 left) { return (right - left).normalized(); }

float magnitude(Quat q) { return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w); }

Quat scalarMultiply(Quat q, float s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }

Quat exp(Quat q) {
    const Vec3 v{q.x, q.y, q.z};
    const float r = v.length();
    const float e = std::exp(q.w);
    // A near-zero vector part has no usable direction. The zero vector avoids dividing by it, and
    // the result is then practically the real number e^w.
    const Vec3 u = r > 1e-5f ? v / r : Vec3{};
    const Vec3 im = u * (e * std::sin(r));
    return {im.x, im.y, im.z, e * std::cos(r)};
}

Quat pow(Quat q, float p) {
    const Vec3 v{q.x, q.y, q.z};
    const float n = v.length();
    const Vec3 u = n > 1e-5f ? v / n : Vec3{};
    const float m = std::sqrt(n * n + q.w * q.w);
    // The angle is half the rotation angle. For a 90 degree turn, acos(0.7071) is 45 degrees; with
    // p = 0.5 it becomes 22.5, which exp turns into a 45 degree rotation.
    const float theta = std::acos(q.w / m) * p;
    const Vec3 a = u * theta;
    return scalarMultiply(exp({a.x, a.y, a.z, 0}), std::pow(m, p));
}

} // namespace VectorExtensionMethods

namespace ObjectExtensions {
void log(const Component& self, std::string_view message, const SceneObject* target) {
    if (target)
        self.log().info(message, " (", target->name(), ")");
    else
        self.log().info(message);
}
} // namespace ObjectExtensions

} // namespace fb
