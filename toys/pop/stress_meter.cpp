/*
 * Moves the slider and reacts to its changes. rise and fall only write the slider; its
 * notification then leads to ValueChangeCheck, which picks the face and, if the band's flag is
 * armed, starts a burst on the owner.
 */
#include "toys/pop/stress_meter.h"

#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/fx/particle_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"

namespace fb::pop {

int StressMeter::bandOf(float v) {
    if (v >= 0 && v <= 0.2f) return 1;
    if (v > 0.2f && v <= 0.4f) return 2;
    if (v > 0.4f && v <= 0.6f) return 3;
    if (v > 0.6f && v <= 0.8f) return 4;
    if (v > 0.8f && v <= 1.0f) return 5;
    return 0;
}

float StressMeter::value() const { return StressBar->value(); }

void StressMeter::ValueChangeCheck() {
    const int band = bandOf(value());
    if (band == 0) return;
    bool* flags[5] = {&bar1, &bar2, &bar3, &bar4, &bar5};
    showEmoji(band);
    // The flag has to be read here, before the code below clears it, or no band would ever burst.
    PlayParticleFunction(*flags[band - 1]);
    if (band == 1) {
        bar1 = false;
        bar2 = true;
        return;
    }
    for (int i = 0; i < 5; ++i)
        *flags[i] = i != band - 1;
}

void StressMeter::PlayParticleFunction(bool play) {
    if (!play) return;
    ++m_bursts;
    // Without an owner the burst is still counted, but no sequence starts.
    if (m_owner) m_owner->startSequence(burst());
}

Task StressMeter::burst() {
    if (ParticleSystem* ps = PS.get()) {
        Camera* cam = Camera::main(m_owner->engine());
        ui::Image* knob = Knob.get();
        if (cam && knob) {
            const Vec2 at = knob->object().get<ui::RectTransform>()->screenCenter();
            ps->transform().setPosition(cam->screenToWorldPoint({at.x, at.y, burstDistance}));
        }
        ps->play();
    }
    co_await nextFrame();
}

void StressMeter::endvalue() { bar2 = bar3 = bar4 = bar5 = true; }

void StressMeter::subscribe() {
    // Copies the owner now, so bind must come before subscribe; with no owner bound, the callback
    // would ignore every change.
    Ref<Component> owner = m_owner;
    StressBar->onValueChanged.subscribe(this, [this, owner](float) {
        if (owner) ValueChangeCheck(); // the meter lives as long as its owner
    });
}

void StressMeter::showFirstEmoji() { showEmoji(1); }

void StressMeter::showEmoji(int band) {
    if (ui::Image* k = Knob.get()) k->sprite = Emojis[size_t(band - 1)];
}

void StressMeter::fall(const Input& input) {
    if (input.pointerHeld()) return;
    const float v = value();
    // The step may overshoot: 0.001 minus 0.002 asks for -0.001, and it is left to the slider to
    // stop at its end.
    if (v >= 0 && v <= 1) StressBar->setValue(v - DecreasePoint);
}

void StressMeter::rise(float step) {
    const float v = value();
    if (v >= 0 && v <= 1) StressBar->setValue(v + step);
}

} // namespace fb::pop
