// The music toys' look and sound: tuned note clips (made once per engine),
// the splash and burst emitters, the wooden stage, and the menu pictures.
#pragma once

#include "engine/audio/synth.h"
#include "engine/content/pictures.h"
#include "engine/core/component.h"
#include "engine/render/material.h"

#include <string_view>

namespace fb {
class AudioSource;
class ParticleSystem;
} // namespace fb

namespace fb::music {

/// One clip per note and instrument, synthesised on first use and shared
/// through the engine's resources (a scene reload costs nothing).
ClipPtr noteClip(Engine& engine, std::string_view note, synth::Instrument instrument, float seconds = 0);
/// A seamless ambience loop, shared the same way.
ClipPtr ambienceClip(Engine& engine, synth::Ambience kind);
/// A 2D source on `object` with `clip`, not playing on awake.
AudioSource& addSource(SceneObject& object, ClipPtr clip, float volume = 1.0f);

/// One emitter for the splashes of a whole toy: `burst` moves it to a point
/// and emits there (world space, so earlier splashes stay where they were).
/// No object is made or destroyed per hit.
ParticleSystem& addSplash(Scene& scene, const char* name, Color a, Color b, int perBurst);
void burst(ParticleSystem& splash, Vec3 at);

/// A bright lit material, shared per colour.
MaterialPtr paintMaterial(Engine& engine, Color color, float gloss = 0.6f);
/// Polished wood.
MaterialPtr woodMaterial(Engine& engine);
/// The pop toys' soft radial backdrop on the floor at height `y`, under everything.
void addBackdrop(Scene& scene, Color inner, Color outer, float y = -1);

/// The stage camera's height on an upright screen, where an instrument laid
/// out for a wide screen is turned to run up the screen.
inline constexpr float kPortraitCameraHeight = 23;
/// True when the engine's screen is held upright.
bool portrait(Engine& engine);

void paintXylophone(paint::UnitCanvas& c);
void paintWoodwinds(paint::UnitCanvas& c);
void paintDrums(paint::UnitCanvas& c);
void paintAmbient(paint::UnitCanvas& c);

} // namespace fb::music
