// Small helpers the toys share: numeric remapping and rounding, ordinals,
// random picks, vector and quaternion helpers and a logging shortcut.
//
// Helpers that other code would write as "extension methods" are free
// functions in a namespace named after their group:
//
//     float t = Extensions::remap(x, 0, 10, 0, 1);
//     Vec3 p = VectorExtensionMethods::withY(transform().position(), 0);
//     auto& body = Extensions::getOrAddComponent<RigidBody>(object());
//
// Contracts
//  - `Extensions::rand()` is one generator for the whole run, created at first
//    use with a fixed seed (so runs repeat); tests reseed it with `seedRand`.
//  - `randomElement` of an empty collection and `removeAt` with an index
//    outside the array are caller errors: they throw std::out_of_range (the
//    engine logs it for the hook that called them).
//  - Lengths of 1e-5 or less count as zero directions (`getDirection`,
//    the projections, `exp`, `pow`).
#pragma once

#include "engine/core/component.h"
#include "engine/core/random.h"

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fb {

namespace Extensions {

/// (from - fromMin) / (fromMax - fromMin) * (toMax - toMin) + toMin, unclamped.
float remap(float from, float fromMin, float fromMax, float toMin, float toMax);
/// The same formula as the float remap.
float linearRemap(float value, float valueRangeMin, float valueRangeMax, float newRangeMin,
                  float newRangeMax);
/// Integer remap: the division (truncated toward zero) happens before the
/// multiplication, so remap(5, 0, 10, 0, 100) is 0. A zero range divides to 0.
int remap(int from, int fromMin, int fromMax, int toMin, int toMax);
/// i / 10 rounded half to even, times 10 (25 -> 20, 35 -> 40, -15 -> -20).
int roundOff(int i);
long long roundOff(long long i);
/// The English ordinal suffix only: 1 -> "st", 12 -> "th", 23 -> "rd", -1 -> "th".
const char* toOrdinal(int value);
/// 1 - |dot(a, b)| < acceptableRange (four-component dot).
bool approximately(Quat quatA, Quat value, float acceptableRange);

/// The run's generator.
Random& rand();
void seedRand(uint64_t seed);

/// -value when a uniform number in [0, 1] is below negativeProbability, else value.
int withRandomSign(int value, float negativeProbability);

template <class T> T& getOrAddComponent(SceneObject& object) {
    if (T* t = object.get<T>()) return *t;
    return object.add<T>();
}

template <class T> const T& randomElement(std::span<const T> items) {
    if (items.empty()) throw std::out_of_range("randomElement of an empty collection");
    return items[size_t(rand().range(0, int(items.size())))];
}
template <class T> const T& randomElement(const std::vector<T>& items) {
    return randomElement(std::span<const T>(items));
}

/// A copy one shorter: the elements before `index` and those after it, in order.
template <class T> std::vector<T> removeAt(std::span<const T> source, int index) {
    if (index < 0 || size_t(index) >= source.size())
        throw std::out_of_range("removeAt index " + std::to_string(index) + " outside the array");
    std::vector<T> out;
    out.reserve(source.size() - 1);
    out.insert(out.end(), source.begin(), source.begin() + index);
    out.insert(out.end(), source.begin() + index + 1, source.end());
    return out;
}
template <class T> std::vector<T> removeAt(const std::vector<T>& source, int index) {
    return removeAt(std::span<const T>(source), index);
}

} // namespace Extensions

namespace VectorExtensionMethods {

constexpr Vec2 xy(Vec3 v) { return {v.x, v.y}; }
constexpr Vec3 withX(Vec3 v, float x) { return {x, v.y, v.z}; }
constexpr Vec3 withY(Vec3 v, float y) { return {v.x, y, v.z}; }
constexpr Vec3 withZ(Vec3 v, float z) { return {v.x, v.y, z}; }
constexpr Vec2 withX(Vec2 v, float x) { return {x, v.y}; }
constexpr Vec2 withY(Vec2 v, float y) { return {v.x, y}; }
constexpr Vec3 withZ(Vec2 v, float z) { return {v.x, v.y, z}; }

/// Projection of `point` onto the axis through the origin along `axisDirection`.
Vec3 nearestPointOnAxis(Vec3 axisDirection, Vec3 point, bool isNormalized = false);
/// Projection of `point` onto the line through `pointOnLine` along `lineDirection`.
Vec3 nearestPointOnLine(Vec3 lineDirection, Vec3 point, Vec3 pointOnLine, bool isNormalized = false);
/// (right - left) normalised; zero when its length is 1e-5 or less.
Vec3 getDirection(Vec3 right, Vec3 left);
Vec2 getDirection(Vec2 right, Vec2 left);

/// sqrt(x² + y² + z² + w²).
float magnitude(Quat q);
Quat scalarMultiply(Quat q, float scalar);
/// Quaternion exponential.
Quat exp(Quat q);
/// Quaternion power: exp(axis * acos(w / |q|) * p, 0) * |q|^p.
Quat pow(Quat q, float p);

/// Index of the first element that satisfies `predicate`, or -1. A null
/// `items` or an empty `predicate` throws std::invalid_argument naming it.
template <class T>
int findIndex(const std::vector<T>* items, const std::function<bool(const T&)>& predicate) {
    if (!items) throw std::invalid_argument("items");
    if (!predicate) throw std::invalid_argument("predicate");
    for (size_t i = 0; i < items->size(); ++i)
        if (predicate((*items)[i])) return int(i);
    return -1;
}
template <class T>
int findIndex(const std::vector<T>& items, const std::function<bool(const T&)>& predicate) {
    return findIndex(&items, predicate);
}

} // namespace VectorExtensionMethods

namespace ObjectExtensions {
/// Writes `message` to the log of `self`'s engine, naming `target` as context when given.
void log(const Component& self, std::string_view message, const SceneObject* target = nullptr);
} // namespace ObjectExtensions

} // namespace fb
