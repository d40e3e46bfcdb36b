// Soft toys: a jelly and a squishy.
//
// Jelly: a gummy jelly cube on a plate. Tap it and the spot you hit gets a
// random kick: the springy lattice inside ripples it through the whole jelly
// until it settles. Engine features: rigid bodies joined by spring joints, a
// mesh rewritten in place every physics step, a translucent glossy material.
//
// Squishy: a soft ball to press. Hold a finger on it and it gives way under
// the finger, bulging around it, and springs back when let go; the buttons
// below pick its colour. Engine features: per-vertex springs, angle-smoothed
// normals recomputed every step, ray picks, a spawned sound template.
//
// Controls: tap (Jelly) or press and hold (Squishy); the settings bar (gear,
// top right) switches sound and vibration and leads home.
#pragma once

#include "softbodies/soft_look.h"

namespace fb {
class Scene;
}

namespace fb::Softbodies {

inline constexpr const char* kJellyScene = "Jelly";
inline constexpr const char* kSquishyScene = "Squishy";

void buildJelly(Scene& scene);
void buildSquishy(Scene& scene);

} // namespace fb::Softbodies
