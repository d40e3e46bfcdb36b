// Scene-building helpers of the shell that need the audio or the animation
// library, kept behind plain functions so that recipes and components include
// neither (the two libraries are not used in one translation unit here).
#pragma once

#include "engine/core/component.h"

#include <string>

namespace fb {
class AudioSource;
class Animator;
} // namespace fb

namespace fb::app {

/// A 2D AudioSource with the shell's button click, not playing on awake.
Ref<AudioSource> addClickSound(SceneObject& object);
/// Plays an AudioSource's clip from the start (nothing when the reference is empty).
void playSource(const Ref<AudioSource>& source);
/// True while the source's own voice plays (tests).
bool sourcePlaying(const Ref<AudioSource>& source);
void stopSource(const Ref<AudioSource>& source);

/// An Animator on `overlay` whose default state drives the fill amount of the
/// image at `fillPath` (below `overlay`) from 0 to 1 over `seconds`, smoothly,
/// once. Enabling the overlay starts it from 0.
Ref<Animator> addLoadingFillAnimator(SceneObject& overlay, const std::string& fillPath, float seconds);

/// The settings panel's Animator on `root`: states "idle" (closed), "down"
/// (opens the panel at `panelPath`, turning the gear at `gearPath`) and
/// "reverse" (closes it), and the bool "run".
Ref<Animator> addSettingsPanelAnimator(SceneObject& root, const std::string& panelPath,
                                       const std::string& gearPath);

} // namespace fb::app
