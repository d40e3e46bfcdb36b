// Maths value types of the engine: vectors, quaternions, matrices, colours and
// rectangles, with the conventions every toy's numbers assume.
//
// Conventions
//  - Left-handed coordinates: x right, y up, z forward.
//  - Euler angles are in degrees and are applied about z, then x, then y
//    (rotation = Ry * Rx * Rz). `eulerAngles()` returns each angle in [0, 360).
//  - Quaternions are (x, y, z, w). The all-zero quaternion used as a rotation
//    means identity (`normalized()` maps it there).
//  - Colours are floats, usually in [0, 1].
//  - Screen positions are pixels with the origin at the bottom left.
//
// Sections: scalars · Vec2 · Vec3 · Vec4 · Quat · Mat4 · Color · Rect
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace fb {

// ---------------------------------------------------------------- scalars
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
constexpr float kEpsilon = 1e-6f;

inline float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float inverseLerp(float a, float b, float v) { return a == b ? 0.0f : clamp01((v - a) / (b - a)); }
/// Moves `current` towards `target` by at most `maxDelta`; never overshoots.
inline float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
/// `t` wrapped into [0, length).
inline float repeat(float t, float length) {
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}
inline float pingPong(float t, float length) {
    t = repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
/// Shortest signed difference between two angles in degrees, in (-180, 180].
inline float deltaAngle(float current, float target) {
    float d = repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}
inline float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }
inline bool approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.0f);
}
inline float sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
inline float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
/// Critically damped spring towards `target`; `velocity` is carried between calls.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);
/// Smooth 2D gradient noise in [0, 1].
float perlinNoise(float x, float y);

// ---------------------------------------------------------------- Vec2
struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { return *this = *this + o; }
    Vec2& operator-=(Vec2 o) { return *this = *this - o; }
    Vec2& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float sqrLength() const { return x * x + y * y; }
    Vec2 normalized() const {
        float l = length();
        return l > 1e-5f ? *this / l : Vec2{};
    }
    static constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
    static Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * clamp01(t); }
    static Vec2 moveTowards(Vec2 a, Vec2 b, float maxDelta);
    /// Unsigned angle in degrees between two directions.
    static float angle(Vec2 a, Vec2 b);
    /// Signed angle in degrees from `a` to `b` (counter-clockwise positive).
    static float signedAngle(Vec2 a, Vec2 b);
    static constexpr Vec2 scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr Vec2 zero() { return {0, 0}; }
    static constexpr Vec2 one() { return {1, 1}; }
    static constexpr Vec2 up() { return {0, 1}; }
    static constexpr Vec2 right() { return {1, 0}; }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

// ---------------------------------------------------------------- Vec3
struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec2 xy() const { return {x, y}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    Vec3& operator*=(float s) { return *this = *this * s; }
    Vec3& operator/=(float s) { return *this = *this / s; }
    constexpr bool operator==(const Vec3&) const = default;
    float& operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrLength() const { return x * x + y * y + z * z; }
    Vec3 normalized() const {
        float l = length();
        return l > 1e-5f ? *this / l : Vec3{};
    }
    static constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vec3 cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
    static Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }
    static constexpr Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static Vec3 moveTowards(Vec3 a, Vec3 b, float maxDelta);
    static constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vec3 project(Vec3 v, Vec3 onNormal);
    static Vec3 projectOnPlane(Vec3 v, Vec3 planeNormal);
    static Vec3 reflect(Vec3 v, Vec3 normal) { return v - normal * (2.0f * dot(v, normal)); }
    static Vec3 clampMagnitude(Vec3 v, float maxLength);
    /// Unsigned angle in degrees between two directions.
    static float angle(Vec3 a, Vec3 b);
    /// Angle from `a` to `b` in degrees, signed by the side of `axis`.
    static float signedAngle(Vec3 a, Vec3 b, Vec3 axis);
    static Vec3 min(Vec3 a, Vec3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
    static Vec3 max(Vec3 a, Vec3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
    static Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime);

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

// ---------------------------------------------------------------- Vec4
struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vec4(Vec3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    constexpr Vec3 xyz() const { return {x, y, z}; }
    constexpr Vec4 operator+(Vec4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vec4 operator-(Vec4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vec4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr bool operator==(const Vec4&) const = default;
    float& operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }
};

// ---------------------------------------------------------------- Quat
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quat&) const = default;

    static constexpr Quat identity() { return {0, 0, 0, 1}; }
    /// Rotation by Euler angles in degrees: about z, then x, then y.
    static Quat euler(float xDeg, float yDeg, float zDeg);
    static Quat euler(Vec3 deg) { return euler(deg.x, deg.y, deg.z); }
    static Quat angleAxis(float deg, Vec3 axis);
    /// Rotation whose forward (z) is `forward` and whose up is as close to `up` as possible.
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
    /// Shortest rotation turning direction `from` into direction `to`.
    static Quat fromToRotation(Vec3 from, Vec3 to);
    static Quat slerp(Quat a, Quat b, float t);
    static Quat lerp(Quat a, Quat b, float t);
    static Quat rotateTowards(Quat from, Quat to, float maxDegrees);
    static float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    /// Angle in degrees between two rotations.
    static float angle(Quat a, Quat b);

    /// Unit quaternion; the zero quaternion becomes identity.
    Quat normalized() const;
    Quat inverse() const;
    /// Euler angles in degrees, each in [0, 360).
    Vec3 eulerAngles() const;
    void toAngleAxis(float& deg, Vec3& axis) const;

    Quat operator*(Quat o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = Vec3::cross(u, v) * 2.0f;
        return v + t * w + Vec3::cross(u, t);
    }
};

// ---------------------------------------------------------------- Mat4
/// Column-major 4x4 matrix; `m[c][r]` is column c, row r. Points are columns.
struct Mat4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Mat4 identity() { return {}; }
    static Mat4 translate(Vec3 t);
    static Mat4 scale(Vec3 s);
    static Mat4 rotate(Quat q);
    static Mat4 trs(Vec3 t, Quat r, Vec3 s);
    /// Perspective projection for a left-handed view (z forward) into GL clip space.
    static Mat4 perspective(float fovYDeg, float aspect, float zNear, float zFar);
    /// Orthographic projection for a left-handed view into GL clip space.
    static Mat4 orthographic(float left, float right, float bottom, float top, float zNear, float zFar);
    /// View matrix of a camera at `eye` with rotation `rot` (the inverse of its TRS without scale).
    static Mat4 view(Vec3 eye, Quat rot);

    Mat4 operator*(const Mat4& o) const;
    Vec4 operator*(Vec4 v) const;
    Vec3 multiplyPoint(Vec3 p) const;    // with perspective divide
    Vec3 multiplyPoint3x4(Vec3 p) const; // affine
    Vec3 multiplyVector(Vec3 v) const;   // no translation
    Mat4 inverse() const;
    Mat4 transpose() const;
    Vec4 column(int c) const { return {m[c][0], m[c][1], m[c][2], m[c][3]}; }
    Vec4 row(int r) const { return {m[0][r], m[1][r], m[2][r], m[3][r]}; }
    Vec3 translation() const { return {m[3][0], m[3][1], m[3][2]}; }
    const float* data() const { return &m[0][0]; }
};

// ---------------------------------------------------------------- Color
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }

    static Color lerp(Color a, Color b, float t) {
        t = clamp01(t);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    /// From hue, saturation and value in [0, 1].
    static Color hsv(float h, float s, float v, float a = 1.0f);
    /// Hue, saturation and value in [0, 1].
    void toHsv(float& h, float& s, float& v) const;
    /// From 0-255 channels.
    static constexpr Color rgb8(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    /// From 0xRRGGBB.
    static constexpr Color hex(uint32_t rgb, float a = 1.0f) {
        return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
    }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
};

// ---------------------------------------------------------------- Rect
/// An axis-aligned rectangle: position of its minimum corner, and size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr bool operator==(const Rect&) const = default;
    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + width, y + height}; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr bool contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    constexpr bool overlaps(const Rect& o) const {
        return o.x < x + width && o.x + o.width > x && o.y < y + height && o.y + o.height > y;
    }
    static constexpr Rect minMax(float x0, float y0, float x1, float y1) {
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

// ---------------------------------------------------------------- Ray
struct Ray {
    Vec3 origin;
    Vec3 direction; // unit length
    constexpr Vec3 at(float distance) const { return origin + direction * distance; }
};

/// An axis-aligned box by centre and half size.
struct Bounds {
    Vec3 center;
    Vec3 extents;
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    bool contains(Vec3 p) const {
        Vec3 d = p - center;
        return std::fabs(d.x) <= extents.x && std::fabs(d.y) <= extents.y && std::fabs(d.z) <= extents.z;
    }
    void encapsulate(Vec3 p) {
        Vec3 lo = Vec3::min(min(), p), hi = Vec3::max(max(), p);
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }
};

} // namespace fb
