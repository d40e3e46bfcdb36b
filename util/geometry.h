// Plain geometry values shared by the toys: a float rectangle with y growing
// downward (`top` is y), its 2-vector, and an axis-aligned box that is
// unbounded until its limits are set.
#pragma once

#include <limits>

namespace fb {

struct Vector2f {
    float x = 0, y = 0;
    constexpr bool operator==(const Vector2f&) const = default;
};

/// Rectangle with y growing downward: `top` = y, `bottom` = y + height.
struct Rectf {
    float x = 0, y = 0, width = 0, height = 0;

    static const Rectf zero;
    static const Rectf one;

    constexpr float left() const { return x; }
    constexpr float right() const { return x + width; }
    constexpr float top() const { return y; }
    constexpr float bottom() const { return y + height; }
    constexpr Vector2f topLeft() const { return {x, y}; }
    constexpr Vector2f bottomRight() const { return {x + width, y + height}; }
    constexpr bool operator==(const Rectf&) const = default;
};
inline constexpr Rectf Rectf::zero{0, 0, 0, 0};
inline constexpr Rectf Rectf::one{1, 1, 1, 1};

/// An axis-aligned box; every limit is open (minima -inf, maxima +inf) until set.
struct Boundaries {
    static constexpr float kInf = std::numeric_limits<float>::infinity();
    float xmin = -kInf, xmax = kInf;
    float ymin = -kInf, ymax = kInf;
    float zmin = -kInf, zmax = kInf;
};

} // namespace fb
