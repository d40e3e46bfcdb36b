// Sources of the two ray-marching compute kernels (one thread per pixel,
// 8 x 8 per group, kernel 0 of each).
#pragma once

#include <string>

namespace fb::raymarch {

// Each comes at a quality level (0 to 2). The top level marches with the
// settings below into a four-float picture. Lower ones march a coarser
// picture into a half-float one, which filters when it is drawn at the
// screen's size: fewer steps, a coarser surface test (a quarter of one of its
// pixels), a shorter shadow march at level 1 and none at level 0.

/// Marches the Shape records in "shapes" (numShapes of them) and shades them
/// with soft light and shadow from "_Light". At the top level rays that miss
/// show "Source"; below it they leave the pixel clear (alpha 0) and hits are
/// opaque, for the picture to be laid over the camera's.
const std::string& shapesKernel(int quality);
/// A bulb-shaped fractal of exponent "power", lit from "_LightDirection".
const std::string& fractalKernel(int quality);

/// What both kernels march with at the top level; the tests' CPU reference uses the same.
inline constexpr float kMaxDistance = 30.0f;
inline constexpr float kSurfaceEpsilon = 0.001f;
inline constexpr int kMaxSteps = 100;
inline constexpr int kShadowSteps = 40;

} // namespace fb::raymarch
