// What the dial toys share: a hint line for the player, a ticker that clicks
// every so many degrees of turn, and the short ratchet and rasp sounds.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/render/material.h"
#include "engine/ui/text.h"

#include <functional>
#include <string>

namespace fb::ui {
class Canvas;
}

namespace fb::dials {

/// A line of advice at the bottom of the canvas ("Hint").
ui::Text& addHint(ui::Canvas& canvas, const std::string& text);

/// Counts degrees of turn and gives feedback (a click and a buzz, as the
/// settings bar allows) once every `step` degrees, whichever way it turns.
struct TurnTicks {
    float step = 30;
    float since = 0;
    /// Adds `degrees` of turn; true when a tick was given.
    bool add(Engine& engine, const Ref<AudioSource>& sound, float degrees);
};

/// An unlit picture of `size` pixels square painted once per engine by
/// `paint` and shared under `key` (number plates, scales, button faces).
MaterialPtr paintedFace(Engine& engine, const std::string& key, int size,
                        const std::function<void(Image&)>& paint);

/// A short dry ratchet tick with a metallic ring (nuts, knobs).
ClipPtr ratchetTick(Engine& engine);

} // namespace fb::dials
