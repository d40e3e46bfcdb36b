// Sources of the two ray-marching compute kernels (one thread per pixel,
// 8 x 8 per group, kernel 0 of each).
#pragma once

#include <string>

namespace fb::raymarch {

/// Marches the Shape records in "shapes" (numShapes of them) and shades them
/// with soft light and shadow from "_Light"; rays that miss show "Source".
const std::string& shapesKernel();
/// A bulb-shaped fractal of exponent "power", lit from "_LightDirection".
const std::string& fractalKernel();

/// What both kernels march with; the tests' CPU reference uses the same.
inline constexpr float kMaxDistance = 30.0f;
inline constexpr float kSurfaceEpsilon = 0.001f;
inline constexpr int kMaxSteps = 100;
inline constexpr int kShadowSteps = 40;

} // namespace fb::raymarch
