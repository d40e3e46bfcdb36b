// What the dial toys share: a hint line for the player, a ticker that clicks
// every so many degrees of turn, and the short ratchet and rasp sounds.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/pictures.h"
#include "engine/render/material.h"
#include "engine/ui/text.h"

#include <cstdint>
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

/// White noise for synthesised sounds: the same `seed` gives the same
/// samples, each in -1 … 1.
struct SoundNoise {
    uint32_t state;
    float next() {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 23) - 1.0f;
    }
};

/// An unlit picture of `size` pixels square painted once per engine by
/// `paint` and shared under `key` (number plates, scales, button faces).
MaterialPtr paintedFace(Engine& engine, const std::string& key, int size,
                        const std::function<void(Image&)>& paint);

/// A short dry ratchet tick with a metallic ring (nuts, knobs).
ClipPtr ratchetTick(Engine& engine);

} // namespace fb::dials
