/*
 * Builds the widgets and sounds that the motion toys share. The widget functions place their
 * elements by distances from the top or bottom centre of the canvas and return the component the
 * caller binds to. The clip functions pass a maker to spin::sharedClip() under a name of their
 * own. The airflow is computed here sample by sample from a seeded noise source, while the other
 * clips come from the synth helpers.
 */
#include "toys/motion/motion_look.h"

#include "app/look.h"
#include "engine/audio/synth.h"
#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "toys/spin/spin_look.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace fb::motion {

namespace look = app::look;

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// A small deterministic noise source for the synthesised clips.
struct Noise {
    uint32_t s;
    float next() {
        // Relies on unsigned overflow wrapping round, which is well defined. The same seed gives
        // the same sequence, so the clip is identical on each run.
        s = s * 1664525u + 1013904223u;
        // Drops the low 8 bits, the least random ones of such a generator. The 24 bits left fit a
        // float exactly, and the result lies from -1 up to but not including 1.
        return float(s >> 8) / float(1u << 24) * 2.0f - 1.0f;
    }
};

} // namespace

ui::Text& hint(SceneObject& canvas, const std::string& name, const std::string& text, float fromTop,
               Color color) {
    auto& t = look::label(canvas, name, text, 46, color, true);
    // Canvas y grows upwards, so the distance from the top is negated.
    t.object().get<ui::RectTransform>()->place({0.5f, 1}, {960, 90}, {0, -fromTop});
    return t;
}

ui::Slider& slider(SceneObject& canvas, const std::string& name, float width, float fromBottom, Color fill) {
    Engine& engine = canvas.engine();
    auto& track = look::element(canvas, name);
    track.place({0.5f, 0}, {width, 44}, {0, fromBottom});
    auto& img = track.object().add<ui::Image>();
    // The corner radius of 22 is half the track's height of 44, which gives it round ends.
    img.sprite = look::roundedPanelSprite(engine, 22);
    img.type = ui::Image::Type::Sliced;
    img.color = Color(1, 1, 1, 0.55f);
    auto& bar = look::element(track.object(), "Fill");
    auto& barImg = bar.object().add<ui::Image>();
    barImg.sprite = look::roundedPanelSprite(engine, 22);
    barImg.type = ui::Image::Type::Sliced;
    barImg.color = fill;
    // The fill lies over the track and would otherwise catch presses meant for the slider.
    barImg.raycastTarget = false;
    auto& handle = look::element(track.object(), "Handle");
    handle.sizeDelta = {96, 96};
    auto& knob = handle.object().add<ui::Image>();
    knob.sprite = look::discSprite(engine);
    knob.color = Color::white();
    auto& s = track.object().add<ui::Slider>();
    s.fillRect = &bar;
    s.handleRect = &handle;
    return s;
}

HoldButton& holdButton(SceneObject& canvas, const std::string& name, const std::string& label, Vec2 at,
                       Color color) {
    auto& img = look::panel(canvas, name, color, 60);
    // `at` is measured from the bottom centre, so a positive y moves the button up into view.
    img.object().get<ui::RectTransform>()->place({0.5f, 0}, {220, 180}, at);
    auto& b = img.object().add<HoldButton>();
    look::label(img.object(), "Label", label, 96, Color::white(), true);
    return b;
}

ClipPtr breathClip(Engine& engine) {
    return spin::sharedClip(engine, "motion/breath", [] {
        // Wind through a soft low-pass, with a slow swell so it feels like air moving in and out.
        const int n = kAudioSampleRate * 4;
        // Two channels interleaved: frame i has its left sample at 2i and its right sample at 2i +
        // 1.
        std::vector<float> s(size_t(n) * 2);
        Noise noise{17};
        float lo = 0, lo2 = 0;
        // Run the filter round once first, so the loop's end runs into its start.
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < n; ++i) {
                const float t = float(i) / float(n);
                // Each sample moves 8 percent of the way to the noise, and the next stage 12
                // percent of the way to this one. Together they strip the hiss.
                lo += (noise.next() - lo) * 0.08f;
                lo2 += (lo - lo2) * 0.12f;
                // Ranges from 0.5 to 1 in two whole cycles per loop. The left and right sways
                // below take one whole cycle, so none of them jumps where the clip repeats.
                const float swell = 0.75f + 0.25f * std::sin(kTau * 2.0f * t);
                const float v = lo2 * 2.6f * swell;
                if (pass == 1) {
                    s[size_t(i) * 2] = v * (0.9f + 0.1f * std::sin(kTau * t));
                    s[size_t(i) * 2 + 1] = v * (0.9f - 0.1f * std::sin(kTau * t));
                }
            }
        // Starts just above zero so that a silent buffer would not cause a division by zero. The
        // loudest sample then ends up at 0.6.
        float top = 1e-6f;
        for (float x : s)
            top = std::max(top, std::abs(x));
        for (float& x : s)
            x *= 0.6f / top;
        return AudioClip::make("breath", 2, std::move(s), true);
    });
}

ClipPtr tickClip(Engine& engine) {
    return spin::sharedClip(engine, "motion/tick", [] { return synth::click(23); });
}

ClipPtr rumbleClip(Engine& engine) {
    return spin::sharedClip(engine, "motion/rumble", [] { return synth::whoosh(1.5f, 5); });
}

ClipPtr shimmerClip(Engine& engine) {
    // Serves as the bell for both a full breath and a new hour, so a change here is heard in both
    // toys.
    return spin::sharedClip(engine, "motion/shimmer", [] { return synth::chime(1760.0f, 3); });
}

} // namespace fb::motion
