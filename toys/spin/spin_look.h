// The look and sound shared by the spin, switch, dial and tilt toys: a stage
// seen from the front (world x right, y up, the camera looking along +z), a
// soft backdrop behind the toy, shared materials, and the looping motor
// sounds (a spinner's whirr, a fan's hum, a press's motor) synthesised once
// per engine.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/content/pictures.h"
#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "toys/kit/stage.h"

#include <functional>
#include <string>

namespace fb {
class AudioSource;
}

namespace fb::spin {

/// A clip made by `make` on first use and shared through the engine's resources.
ClipPtr sharedClip(Engine& engine, const std::string& key, const std::function<ClipPtr()>& make);
/// A 2D source on `object` with `clip`, not playing on awake.
AudioSource& addSource(SceneObject& object, ClipPtr clip, float volume = 1.0f, bool loop = false);

/// A seamless loop of a ball bearing and three arms cutting the air: played
/// looping, its pitch and volume rising with the speed.
ClipPtr whirrClip(Engine& engine);
/// An electric motor's hum with a soft air rush (fans).
ClipPtr humClip(Engine& engine);
/// A hydraulic pump grinding under load.
ClipPtr motorClip(Engine& engine);
/// A crisp switch click (a few voices, picked per play by kit::feedback).
Ref<AudioSource> addClickSound(SceneObject& object);

/// The kit's stage with the camera at (0, 0, -distance) looking along +z, so
/// world x and y are the screen's right and up.
kit::Stage frontStage(Scene& scene, Color clear, float distance = 10);
/// A full backdrop quad at depth `z` (facing the camera) shading radially.
void addBackdrop(Scene& scene, Color inner, Color outer, float z = 4, float size = 40);
/// The shared lit material of a colour.
MaterialPtr paintMaterial(Engine& engine, Color color, float gloss = 0.6f);
/// A flat unlit colour (lamps that glow, dark overlays when `color` has alpha below 1).
MaterialPtr flatMaterial(Engine& engine, Color color);
/// A soft additive halo of `color`, `size` across, facing the camera, under `parent`.
SceneObject& addGlow(Scene& scene, SceneObject* parent, const char* name, Color color, float size, Vec3 at);
/// True when the engine's screen is held upright.
bool portrait(Engine& engine);

} // namespace fb::spin
