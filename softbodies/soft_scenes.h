// Soft toys: a jelly, a squishy, a slime, a wobbly tower and droplets.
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
// Slime: a glossy puddle of slime on a table, seen from above. Press inside
// the ring (its middle at first, then wherever the last pull ended) and
// pull: the slime stretches after the finger with a squelch and stays
// stretched. Engine features: a mesh rewritten in place, touches
// turned into points on the table.
//
// Wobbly: a jelly tower whose bones are rigid bodies held together by
// springs; poke it or drag it and it wobbles back with a boing. Engine
// features: a skinned mesh, spring joints between every two bones.
//
// Droplets: a blob of coloured droplets held by springs to a centre that
// the finger drags about; they crowd after it and melt together where the
// ray marcher draws them, with a blop. Engine features: spring joints, a
// kinematic body moved by the finger, ray-marched shapes.
//
// Controls: tap (Jelly), press and hold (Squishy), press and drag (Slime,
// Wobbly, Droplets); the settings bar (gear, top right) switches sound and
// vibration and leads home.
#pragma once

#include "softbodies/soft_look.h"

namespace fb {
class Scene;
}

namespace fb::Softbodies {

inline constexpr const char* kJellyScene = "Jelly";
inline constexpr const char* kSquishyScene = "Squishy";
inline constexpr const char* kSlimeScene = "Slime";
inline constexpr const char* kWobblyScene = "Wobbly";
inline constexpr const char* kDropletsScene = "Droplets";

void buildJelly(Scene& scene);
void buildSquishy(Scene& scene);
void buildSlime(Scene& scene);
void buildWobbly(Scene& scene);
void buildDroplets(Scene& scene);

} // namespace fb::Softbodies
