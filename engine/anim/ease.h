// Easing curves for tweens and anything else that maps a 0..1 progress to a
// shaped 0..1 value.
//
//     float y = fb::ease(fb::Ease::OutBack, t);
//
// Contracts
//  - Every curve maps 0 to 0 and 1 to 1. Back and elastic curves overshoot
//    outside [0, 1] in between; the others stay inside it.
//  - `t` outside [0, 1] is clamped.
//  - `kDefaultEase` (out-quad) is what a tween uses unless told otherwise.
//  - The formulas are the classic Penner set (back overshoot 1.70158,
//    elastic period 0.3 of the duration, bounce with four hops).
#pragma once

#include <cstdint>

namespace fb {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    Count
};

constexpr Ease kDefaultEase = Ease::OutQuad;

/// The eased value of progress `t` (clamped to [0, 1]).
float ease(Ease e, float t);
/// Readable name ("OutBack"), for logs and tools.
const char* toString(Ease e);

} // namespace fb
