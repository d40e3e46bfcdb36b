// Procedural sound: every sound the game plays is synthesised here into an
// AudioClip, so the toys need no recorded assets.
//
// Use
//   ClipPtr pop = synth::pop(rng.value());             // each pop a little different
//   ClipPtr c4 = synth::note("C4", synth::Instrument::Xylophone);
//   ClipPtr rain = synth::ambience(synth::Ambience::Rain);   // play with loop = true
//
// Contracts
//  - Deterministic: the same arguments (and seed) give the same samples.
//  - One-shots (everything but `ambience`) start and end at exactly zero
//    with short fades and peak at or below 0.8, so they never click and
//    leave headroom for the mix (the mixer's limiter starts at 0.9).
//  - Ambiences are stereo, `loopable()`, and loop seamlessly: every layer is
//    periodic in the clip's length (noise read in a circle, filters run
//    round the circle until settled, events wrapped), so the last frame runs
//    into the first like any two neighbours. They peak at or below 0.7.
//  - Synthesis costs milliseconds (an ambience some tens): make clips when
//    a scene is built, not per frame.
//  - Bad note names are logged errors: `noteFrequency` returns 0 and `note`
//    returns a null clip (which the mixer refuses to play).
#pragma once

#include "engine/audio/audio_clip.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace fb::synth {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

enum class Instrument {
    Xylophone, ///< bright wooden bar, short ring
    Marimba,   ///< warm bar with a longer, softer ring
    Flute,     ///< breathy sustained tone with vibrato; loops as re-tongued notes
    Pluck,     ///< piano-like struck string
    Kick,      ///< bass drum; the note tunes its body (try A1)
    Snare,     ///< snare drum; the note tunes its shell (try G3)
    HiHat,     ///< closed hi-hat; unpitched, the note is ignored
    Tom,       ///< tom-tom; the note tunes it (try A2 … E3)
};

enum class Ambience { Rain, Wind, Fire, Water, Night, Birds, Typing };

/// Frequency in Hz of a note name: a letter A–G (either case), an optional
/// '#' or 'b', and an octave -1 … 9 ("A4" = 440, "C4" = middle C, "F#5",
/// "Bb3"). 0 and a logged error for anything else.
float noteFrequency(std::string_view name);

/// A plain tone: band-limited square and saw, 5 ms fades. `amplitude` is
/// capped at 0.8.
ClipPtr tone(float frequency, float seconds, Waveform waveform = Waveform::Sine, float amplitude = 0.5f);

/// A bubble pop: a short rising "blop" with a soft snap. `variation` in
/// [0, 1] moves it from low and round to high and tight; the seed adds a
/// little jitter on top, so a toy can give every pop its own voice.
ClipPtr pop(float variation = 0.5f, uint32_t seed = 1);
/// A switch or button click: a crisp contact tick with a small settle tick.
ClipPtr click(uint32_t seed = 1);
/// A two-note bell chime (the note and its fifth); a reward sound.
ClipPtr chime(float frequency = 1318.5f, uint32_t seed = 1);
/// A soft low impact: something heavy landing on a cushion.
ClipPtr thud(uint32_t seed = 1);
/// Air moving past, sweeping up and down in pitch and left to right (stereo).
ClipPtr whoosh(float seconds = 0.6f, uint32_t seed = 1);
/// A small crowd clapping, swelling in and thinning out (stereo).
ClipPtr applause(float seconds = 3.0f, uint32_t seed = 1);

/// One note on an instrument; `seconds` 0 keeps the instrument's own length
/// (xylophone 0.9 s, marimba 1.4 s, flute 1.0 s, pluck 1.6 s, drums 0.25–0.6 s).
/// Null (and a logged error) for a bad name.
ClipPtr note(std::string_view name, Instrument instrument, float seconds = 0.0f);
/// A drum at its usual tuning (kick A1, snare G3, tom A2); other instruments play A4.
ClipPtr drum(Instrument kind);

/// A seamless stereo loop of `seconds` (at least 1).
ClipPtr ambience(Ambience kind, float seconds = 8.0f, uint32_t seed = 1);

const char* toString(Instrument instrument);
const char* toString(Ambience ambience);

/// Finishes a one-shot synthesised by hand: scales `samples` to peak at
/// `peak`, fading in over 2 ms and out over `fadeOutSeconds`, so it starts
/// and ends at zero (silence stays silence).
void finishOneShot(std::vector<float>& samples, float peak, float fadeOutSeconds);

} // namespace fb::synth
