// The balloons' look: a shiny rubber balloon with its knot and string, the
// burst of rubber bits a pop leaves, the balloon painting used by the icons
// and the set buttons.
#pragma once

#include "engine/content/pictures.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <array>
#include <string>

namespace fb {
class Engine;
class ParticleSystem;
class Scene;
class SceneObject;
} // namespace fb

namespace fb::balloons::look {

/// Every balloon sits on this layer (the toys' pick mask is this layer alone).
inline constexpr int kBalloonLayer = 9;
inline constexpr uint32_t kBalloonMask = 1u << kBalloonLayer;

/// Party colours, one per balloon in turn.
const std::array<Color, 8>& colors();
/// A balloon standing along +y from its knot at the origin, kHeight tall
/// (about 0.75 kHeight wide), shared within one engine.
MeshPtr balloonMesh(Engine& engine);
inline constexpr float kHeight = 1.3f;
/// Glossy rubber in `color` (shared per colour).
MaterialPtr rubber(Engine& engine, Color color);

/// A balloon object under `parent` (or a root): the body with a sphere
/// collider on kBalloonLayer and a string below the knot, turned by
/// `eulerAngles` (0: standing along +y).
SceneObject& makeBalloon(Scene& scene, SceneObject* parent, const std::string& name, Color color, Vec3 at,
                         Vec3 eulerAngles, float scale = 1.0f);
/// Dresses `b` as a balloon: body, collider on kBalloonLayer, string.
void dressBalloon(SceneObject& b, Color color);
/// A world-space burst of rubber bits (not playing); see burst().
ParticleSystem& addPopBurst(Scene& scene);
/// Emits `count` bits of `balloon`'s rubber where it is (no-op without a burst).
void burst(ParticleSystem* ps, SceneObject& balloon, int count);

/// A painted balloon (on an icon or button) of radii `r` at `p`, its string
/// reaching down to `stringTo`.
void paintBalloon(const paint::UnitCanvas& c, Vec2 p, Vec2 r, Color color, float stringTo);

} // namespace fb::balloons::look
