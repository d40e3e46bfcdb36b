// The smash toys' look and sound: light bulbs, the glass burst a broken bulb
// leaves (shards and a flash of sparks), and the synthesised glass crash.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <cstdint>

namespace fb {
class Engine;
class ParticleSystem;
class Scene;
class SceneObject;
} // namespace fb

namespace fb::smash::look {

/// Every bulb sits on this layer (the bulb toys' pick mask is this layer alone).
inline constexpr int kBulbLayer = 10;
inline constexpr uint32_t kBulbMask = 1u << kBulbLayer;
/// The glass globe's radius and where its centre sits above the bulb's origin.
inline constexpr float kGlobeRadius = 0.55f;
inline constexpr float kGlobeHeight = 0.62f;

/// Warm glowing glass tints, one per bulb in turn.
Color bulbColor(int i);
/// Dresses `b` as a light bulb standing along +y from its screw base at the
/// origin: a glowing glass globe with a filament, a metal base, and a sphere
/// collider around the globe on kBulbLayer.
void dressBulb(SceneObject& b, Color glass);
/// The tint of a dressed bulb's glass (white for anything else).
Color glassTint(SceneObject& bulb);

/// A world-space burst of glass shards with a flash of sparks (not playing).
struct GlassBurst {
    ParticleSystem* shards = nullptr;
    ParticleSystem* sparks = nullptr;
    /// Emits at `at`, the shards tinted `tint`.
    void emit(Vec3 at, Color tint) const;
};
GlassBurst addGlassBurst(Scene& scene);

/// A breaking-glass crash: a sharp crack, a noisy burst and falling tinkles.
/// Deterministic in `seed`.
ClipPtr glassCrash(uint32_t seed = 1);
/// A wet squash: a low falling blob of sound with a short squelch of noise.
ClipPtr squelch(uint32_t seed = 1);
/// A glove on a heavy bag: a deep thump under a short leather slap.
ClipPtr punch(uint32_t seed = 1);
/// A firework going off: a low boom, then a crackle of little bangs.
ClipPtr bang(uint32_t seed = 1);
/// Splintering wood: a sharp crack over a hollow knock, with a few snaps after.
ClipPtr woodCrack(uint32_t seed = 1);
/// A 2D AudioSource on `object` with `variations` clips of `make` (seeds 1,
/// 2, ...) for kit::feedback to pick from.
Ref<AudioSource> addSoundBank(SceneObject& object, ClipPtr (*make)(uint32_t), int variations = 5);
inline Ref<AudioSource> addGlassSound(SceneObject& object) { return addSoundBank(object, glassCrash); }

/// A painted bulb (on an icon) centred at `p` with globe radius `r`;
/// `broken` paints it cracked with its shards flying.
void paintBulb(const paint::UnitCanvas& c, Vec2 p, float r, Color glass, bool broken);

} // namespace fb::smash::look
