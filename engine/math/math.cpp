/*
 * Implements the heavier scalar, vector, quaternion, matrix and colour arithmetic whose types are
 * declared in the header. The functions keep no state between calls; smoothing stores its velocity
 * in the caller's variable, which must be passed back on the next step. Rotations are built from
 * axis-angle products or an orthonormal basis, blended as quaternions, and turned into matrices by
 * rotating the three unit axes. Degenerate input, such as a zero-length direction, mostly yields a
 * neutral result like identity, zero or the target itself.
 */
#include "engine/math/math.h"

#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace fb {

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    // The floor keeps omega finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Rational approximation of exp(-x): 1 at x = 0 and falling towards 0 as the step grows, so
    // large steps decay instead of blowing up.
    float expo = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    change = clamp(change, -maxChange, maxChange);
    // Pull the working target to within maxChange of current. The true target stays in original
    // for the overshoot test. With the default infinite maxSpeed nothing is limited.
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * expo;
    float out = target + (change + temp) * expo;
    // True when out has passed original in the direction of travel. The result then snaps to the
    // target, and since out equals original by then, velocity becomes 0; the deltaTime test avoids
    // 0/0.
    if ((original - current > 0.0f) == (out > original)) {
        out = original;
        velocity = deltaTime > 0 ? (out - original) / deltaTime : 0.0f;
    }
    return out;
}

namespace {
// Quintic ease from 0 to 1 whose first and second derivatives vanish at both ends, so neighbouring
// noise cells join without visible creases. For example, 0.5 gives 0.125 * 4 = 0.5.
float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
// The low three hash bits pick one of eight gradients, four diagonal and four along the axes. The
// result is that gradient's dot product with the offset from the corner.
float grad(int h, float x, float y) {
    switch (h & 7) {
    case 0:
        return x + y;
    case 1:
        return -x + y;
    case 2:
        return x - y;
    case 3:
        return -x - y;
    case 4:
        return x;
    case 5:
        return -x;
    case 6:
        return y;
    default:
        return -y;
    }
}
int hash2(int x, int y) {
    // Unsigned arithmetic makes overflow wrap; negative cell coordinates convert modulo 2^32.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return int(h ^ (h >> 16));
}
} // namespace

float perlinNoise(float x, float y) {
    // floor, unlike a plain cast, keeps the fraction in range for negatives: x = -0.25 gives cell
    // -1 and xf = 0.75. Each corner below receives the offset measured from itself.
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    float xf = x - xi, yf = y - yi;
    float u = fade(xf), v = fade(yf);
    float n00 = grad(hash2(xi, yi), xf, yf), n10 = grad(hash2(xi + 1, yi), xf - 1, yf);
    float n01 = grad(hash2(xi, yi + 1), xf, yf - 1), n11 = grad(hash2(xi + 1, yi + 1), xf - 1, yf - 1);
    float nx0 = n00 + (n10 - n00) * u, nx1 = n01 + (n11 - n01) * u;
    // Blend the two rows by v, then shift the signed noise to centre on 0.5. At whole-number
    // coordinates the offsets and weights are 0, so the result is exactly 0.5.
    return clamp01(0.5f + 0.5f * (nx0 + (nx1 - nx0) * v) * 0.7071f);
}

// ---------------------------------------------------------------- vectors
Vec2 Vec2::moveTowards(Vec2 a, Vec2 b, float maxDelta) {
    Vec2 d = b - a;
    float l = d.length();
    // The zero test matters when maxDelta is negative, which moves a away from b: coincident
    // points would otherwise divide by zero.
    if (l <= maxDelta || l == 0.0f) return b;
    return a + d / l * maxDelta;
}
float Vec2::angle(Vec2 a, Vec2 b) {
    float denom = std::sqrt(a.sqrLength() * b.sqrLength());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine slightly past 1, where acos returns NaN, hence the clamp.
    return std::acos(clamp(dot(a, b) / denom, -1.0f, 1.0f)) * kRad2Deg;
}
float Vec2::signedAngle(Vec2 a, Vec2 b) { return angle(a, b) * sign(a.x * b.y - a.y * b.x); }

Vec3 Vec3::moveTowards(Vec3 a, Vec3 b, float maxDelta) {
    Vec3 d = b - a;
    float l = d.length();
    if (l <= maxDelta || l == 0.0f) return b;
    return a + d / l * maxDelta;
}
Vec3 Vec3::project(Vec3 v, Vec3 n) {
    float s = dot(n, n);
    // Dividing by s means n need not be unit length. For a near-zero n the projection is zero, so
    // projectOnPlane returns v unchanged.
    return s < kEpsilon ? Vec3{} : n * (dot(v, n) / s);
}
Vec3 Vec3::projectOnPlane(Vec3 v, Vec3 n) { return v - project(v, n); }
Vec3 Vec3::clampMagnitude(Vec3 v, float maxLength) {
    float l2 = v.sqrLength();
    return l2 > maxLength * maxLength ? v / std::sqrt(l2) * maxLength : v;
}
float Vec3::angle(Vec3 a, Vec3 b) {
    float denom = std::sqrt(a.sqrLength() * b.sqrLength());
    if (denom < 1e-15f) return 0.0f;
    return std::acos(clamp(dot(a, b) / denom, -1.0f, 1.0f)) * kRad2Deg;
}
// sign(0) is +1, so exactly opposite vectors give +180 rather than 0.
float Vec3::signedAngle(Vec3 a, Vec3 b, Vec3 axis) { return angle(a, b) * sign(dot(axis, cross(a, b))); }
Vec3 Vec3::smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime) {
    return {fb::smoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime),
            fb::smoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime),
            fb::smoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime)};
}

// ---------------------------------------------------------------- Quat
Quat Quat::angleAxis(float deg, Vec3 axis) {
    Vec3 n = axis.normalized();
    if (n.sqrLength() == 0.0f) return identity();
    // Quaternions store the half angle: 90 degrees about y becomes (0, 0.7071, 0, 0.7071).
    float h = deg * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
    // The rightmost factor acts first. eulerAngles() decodes this exact order, so the two must
    // change together.
    return angleAxis(yDeg, Vec3::up()) * angleAxis(xDeg, Vec3::right()) * angleAxis(zDeg, Vec3::forward());
}

namespace {
Quat fromBasis(Vec3 r, Vec3 u, Vec3 f) {
    // Columns r, u, f of a rotation matrix.
    float m00 = r.x, m10 = r.y, m20 = r.z;
    float m01 = u.x, m11 = u.y, m21 = u.z;
    float m02 = f.x, m12 = f.y, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch takes the root for a component that is large enough to divide by, with s equal
    // to four times it. A half turn about x has trace -1 and m00 = 1, so the second branch gives s
    // = 4, x = 1, w = 0.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}
} // namespace

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrLength() == 0.0f) return identity();
    Vec3 r = Vec3::cross(up, f).normalized();
    if (r.sqrLength() == 0.0f) {
        // Up is parallel to forward: pick any perpendicular right.
        r = Vec3::cross(std::fabs(f.y) < 0.99f ? Vec3::up() : Vec3::right(), f).normalized();
    }
    // f and r are perpendicular unit vectors, so u is one too, even when the given up was tilted
    // towards forward.
    Vec3 u = Vec3::cross(f, r);
    return fromBasis(r, u, f);
}

Quat Quat::fromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.normalized(), b = to.normalized();
    float d = Vec3::dot(a, b);
    if (d > 0.999999f) return identity();
    // For opposite directions the cross product and 1 + d both vanish, leaving no axis. Any
    // perpendicular serves for the half turn; up replaces right when a lies along x.
    if (d < -0.999999f) {
        Vec3 axis = Vec3::cross(Vec3::right(), a);
        if (axis.sqrLength() < 1e-6f) axis = Vec3::cross(Vec3::up(), a);
        return angleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::cross(a, b);
    // This is the half-angle quaternion before scaling. Turning x to y gives (0, 0, 1, 1), which
    // normalises to 90 degrees about z.
    return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quat Quat::normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-8f) return identity();
    return {x / l, y / l, z / l, w / l};
}

Quat Quat::inverse() const {
    float n = x * x + y * y + z * z + w * w;
    if (n < 1e-12f) return identity();
    // Dividing by the squared length makes this a true inverse for non-unit quaternions too.
    return {-x / n, -y / n, -z / n, w / n};
}

Quat Quat::lerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    // q and -q are the same rotation; flipping b blends along the shorter arc.
    if (dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}

Quat Quat::slerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    a = a.normalized();
    b = b.normalized();
    float d = dot(a, b);
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal rotations make sin(theta) tiny and the weights below unstable, so use the
    // normalised linear blend.
    if (d > 0.9995f) return lerp(a, b, t);
    float theta = std::acos(clamp(d, -1.0f, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float Quat::angle(Quat a, Quat b) {
    float d = std::fabs(dot(a.normalized(), b.normalized()));
    // The dot product is the cosine of half the angle, hence the doubling. Rotations closer than
    // about 0.16 degrees report 0, which makes rotateTowards() finish on its target.
    return d > 0.999999f ? 0.0f : std::acos(std::min(d, 1.0f)) * 2.0f * kRad2Deg;
}

Quat Quat::rotateTowards(Quat from, Quat to, float maxDegrees) {
    float a = angle(from, to);
    if (a == 0.0f) return to;
    // The step is a fraction of the remaining angle: 30 of 90 degrees gives t = 1/3.
    return slerp(from, to, std::min(1.0f, maxDegrees / a));
}

Vec3 Quat::eulerAngles() const {
    Quat q = normalized();
    // Rotation matrix entries needed for R = Ry * Rx * Rz.
    float m02 = 2 * (q.x * q.z + q.w * q.y);
    float m12 = 2 * (q.y * q.z - q.w * q.x);
    float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float m10 = 2 * (q.x * q.y + q.w * q.z);
    float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float m20 = 2 * (q.x * q.z - q.w * q.y);
    float sx = clamp(-m12, -1.0f, 1.0f);
    float ex = std::asin(sx), ey, ez;
    // With x near plus or minus 90 degrees, y and z turn about the same line and cannot be
    // separated. The other branch sets z to 0 and puts the whole turn into y.
    if (std::fabs(sx) < 0.9999f) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    }
    auto wrap = [](float rad) {
        float d = repeat(rad * kRad2Deg, 360.0f);
        // A tiny negative angle would wrap to just under 360, so it is reported as 0.
        return d >= 360.0f - 1e-4f ? 0.0f : d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

void Quat::toAngleAxis(float& deg, Vec3& axis) const {
    Quat q = normalized();
    // Choosing the sign with w >= 0 keeps the angle within 0 to 180 degrees.
    if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
    deg = 2.0f * std::acos(clamp(q.w, -1.0f, 1.0f)) * kRad2Deg;
    float s = std::sqrt(std::max(0.0f, 1.0f - q.w * q.w));
    axis = s < 1e-6f ? Vec3::right() : Vec3{q.x / s, q.y / s, q.z / s};
}

// ---------------------------------------------------------------- Mat4
Mat4 Mat4::translate(Vec3 t) {
    Mat4 r;
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    return r;
}
Mat4 Mat4::scale(Vec3 s) {
    Mat4 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}
Mat4 Mat4::rotate(Quat q) {
    // The vector rotation formula assumes a unit quaternion.
    q = q.normalized();
    Vec3 c0 = q * Vec3::right(), c1 = q * Vec3::up(), c2 = q * Vec3::forward();
    Mat4 r;
    r.m[0][0] = c0.x, r.m[0][1] = c0.y, r.m[0][2] = c0.z;
    r.m[1][0] = c1.x, r.m[1][1] = c1.y, r.m[1][2] = c1.z;
    r.m[2][0] = c2.x, r.m[2][1] = c2.y, r.m[2][2] = c2.z;
    return r;
}
Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
    Mat4 r = rotate(q);
    // Scaling the rotation's columns equals translate * rotate * scale without the two matrix
    // products.
    for (int i = 0; i < 3; ++i) {
        r.m[0][i] *= s.x;
        r.m[1][i] *= s.y;
        r.m[2][i] *= s.z;
    }
    r.m[3][0] = t.x, r.m[3][1] = t.y, r.m[3][2] = t.z;
    return r;
}
Mat4 Mat4::perspective(float fovYDeg, float aspect, float n, float f) {
    float t = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
    Mat4 r;
    r.m[0][0] = t / aspect;
    r.m[1][1] = t;
    r.m[2][2] = (f + n) / (f - n);
    // Copies view z into w for the perspective divide. With n = 1 and f = 3, z = 1 maps to (2 - 3)
    // / 1 = -1 and z = 3 to (6 - 3) / 3 = 1.
    r.m[2][3] = 1.0f;
    r.m[3][2] = -2.0f * f * n / (f - n);
    r.m[3][3] = 0.0f;
    return r;
}
Mat4 Mat4::orthographic(float l, float rt, float b, float t, float n, float f) {
    Mat4 r;
    r.m[0][0] = 2.0f / (rt - l);
    r.m[1][1] = 2.0f / (t - b);
    r.m[2][2] = 2.0f / (f - n);
    // Recentres the range: l = 0, rt = 10 gives scale 0.2 and offset -1, so x = 10 lands on 1.
    // Opposite bounds must differ.
    r.m[3][0] = -(rt + l) / (rt - l);
    r.m[3][1] = -(t + b) / (t - b);
    r.m[3][2] = -(f + n) / (f - n);
    return r;
}
// Undoes the camera's placement in reverse: move the eye to the origin, then remove its rotation.
Mat4 Mat4::view(Vec3 eye, Quat rot) { return rotate(rot.inverse()) * translate(-eye); }

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int rr = 0; rr < 4; ++rr)
            r.m[c][rr] =
                m[0][rr] * o.m[c][0] + m[1][rr] * o.m[c][1] + m[2][rr] * o.m[c][2] + m[3][rr] * o.m[c][3];
    return r;
}
Vec4 Mat4::operator*(Vec4 v) const {
    Vec4 r;
    for (int rr = 0; rr < 4; ++rr)
        r[rr] = m[0][rr] * v.x + m[1][rr] * v.y + m[2][rr] * v.z + m[3][rr] * v.w;
    return r;
}
Vec3 Mat4::multiplyPoint(Vec3 p) const {
    Vec4 r = *this * Vec4(p, 1.0f);
    // A zero w cannot be divided by, so the coordinates are returned undivided.
    float w = r.w == 0.0f ? 1.0f : r.w;
    return {r.x / w, r.y / w, r.z / w};
}
Vec3 Mat4::multiplyPoint3x4(Vec3 p) const { return (*this * Vec4(p, 1.0f)).xyz(); }
Vec3 Mat4::multiplyVector(Vec3 v) const { return (*this * Vec4(v, 0.0f)).xyz(); }
Mat4 Mat4::inverse() const {
    glm::mat4 g;
    // glm also stores columns first, so the 16 floats copy across unchanged. The matrix must be
    // invertible.
    std::memcpy(glm::value_ptr(g), data(), sizeof(m));
    g = glm::inverse(g);
    Mat4 r;
    std::memcpy(&r.m[0][0], glm::value_ptr(g), sizeof(m));
    return r;
}
Mat4 Mat4::transpose() const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int rr = 0; rr < 4; ++rr)
            r.m[c][rr] = m[rr][c];
    return r;
}

// ---------------------------------------------------------------- Color
Color Color::hsv(float h, float s, float v, float a) {
    h = repeat(h, 1.0f) * 6.0f;
    // repeat() can return its upper bound, making h exactly 6; the modulo sends that back to
    // sector 0, red.
    int i = int(h) % 6;
    float f = h - std::floor(h);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
    case 0:
        return {v, t, p, a};
    case 1:
        return {q, v, p, a};
    case 2:
        return {p, v, t, a};
    case 3:
        return {p, q, v, a};
    case 4:
        return {t, p, v, a};
    default:
        return {v, p, q, a};
    }
}
void Color::toHsv(float& h, float& s, float& v) const {
    float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    float d = mx - mn;
    v = mx;
    s = mx > 0 ? d / mx : 0.0f;
    // Greys have no hue; returning 0 here also avoids dividing by d = 0 below.
    if (d <= 0) {
        h = 0;
        return;
    }
    // The largest channel selects the hue sector. Adding 6 keeps reds leaning to blue positive:
    // (1, 0, 0.5) gives -0.5 + 6 = 5.5, then about 0.917.
    if (mx == r)
        h = (g - b) / d + (g < b ? 6.0f : 0.0f);
    else if (mx == g)
        h = (b - r) / d + 2.0f;
    else
        h = (r - g) / d + 4.0f;
    h /= 6.0f;
}

} // namespace fb
