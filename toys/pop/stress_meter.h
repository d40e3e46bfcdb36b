// StressMeter: the stress bar of the pop and balloon toys. A slider (0 to 1)
// with an emoji on its knob that rises with every pop, sinks back while no
// finger is down, shows one of five faces by band and plays a particle burst
// each time it moves into a band other than the one it was in.
//
// A toy owns one as a member, sets its fields in the scene recipe, and calls:
//     meter.bind(*this);                        // onCreate/onStart: the owner of its sequences
//     meter.subscribe();                        // toys that wire the slider themselves
//     meter.showFirstEmoji();                   // scene start
//     meter.fall(engine().input());             // first thing every frame
//     meter.rise(meter.DecreasePoint + 0.05f);  // on every pop
//
// Contracts
//  - Bands, tested from the top, first match wins (so 0.2 is band 1):
//      1: 0 <= v <= 0.2   2: v <= 0.4   3: v <= 0.6   4: v <= 0.8   5: v <= 1.
//    The knob shows Emojis[band - 1]. A value outside 0..1 changes nothing.
//  - Burst flags: entering band b bursts if bar<b> was set, then clears bar<b>
//    and sets the others (band 1 leaves bar3..bar5 as they are). They start
//    with bar1 false and bar2..bar5 true, so resting in band 1 at the start
//    plays nothing, and every move into another band plays exactly one burst.
//  - fall(): while the pointer is not held and the value lies in 0..1, it
//    sinks by DecreasePoint per frame (not per second); the slider stops it at 0.
//  - rise(step): if the value lies in 0..1 it grows by `step`; the slider
//    stops it at 1.
//  - ValueChangeCheck() runs on every value-changed notification of the
//    slider (which fires only on a real change).
//  - PlayParticleFunction(true) starts a one-frame sequence on the owner that
//    plays PS (moved in front of the knob when a main camera exists).
//  - endvalue() re-arms bar2..bar5 (bar1 untouched).
#pragma once

#include "engine/core/component.h"
#include "engine/render/texture.h"

#include <array>

namespace fb {
class ParticleSystem;
class Input;
struct Task;
namespace ui {
class Slider;
class Image;
} // namespace ui
} // namespace fb

namespace fb::pop {

class StressMeter {
  public:
    // ---- set in the scene
    Ref<ui::Slider> StressBar;
    std::array<SpritePtr, 5> Emojis;
    Ref<ui::Image> Knob;
    float DecreasePoint = 0.002f;
    Ref<ParticleSystem> PS;
    bool bar1 = false, bar2 = true, bar3 = true, bar4 = true, bar5 = true;
    /// How far in front of the camera the burst plays (world units).
    float burstDistance = 6.0f;

    void ValueChangeCheck();
    void PlayParticleFunction(bool play);
    void endvalue();

    /// The component whose sequences the bursts are.
    void bind(Component& owner) { m_owner = &owner; }
    /// Subscribes ValueChangeCheck to the slider's value-changed notification.
    void subscribe();
    void showFirstEmoji();
    void fall(const Input& input);
    void rise(float step);

    float value() const;
    /// The band (1..5) of `v`, or 0 outside 0..1.
    static int bandOf(float v);
    /// Bursts played so far (tests, the scene dump).
    int bursts() const { return m_bursts; }

  private:
    Task burst();
    void showEmoji(int band);
    Component* m_owner = nullptr;
    int m_bursts = 0;
};

} // namespace fb::pop
