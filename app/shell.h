// Scene-building helpers of the shell: the click sound and the animators of
// the loading overlay and the settings panel.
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
