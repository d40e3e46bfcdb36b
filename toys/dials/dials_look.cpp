/*
 * Makes the pieces the dial toys share: a hint label, a ticker driven by degrees of turn, painted
 * unlit materials and a synthesised click. Materials and the click are built on first request and
 * then found again by key, so each key must stand for one picture or sound.
 */
#include "toys/dials/dials_look.h"

#include "app/look.h"
#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "toys/kit/feedback.h"
#include "toys/spin/spin_look.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace fb::dials {

ui::Text& addHint(ui::Canvas& canvas, const std::string& text) {
    auto& hint = app::look::label(canvas.object(), "Hint", text, 42, Color(1, 1, 1, 0.9f), true);
    auto& rt = *hint.object().get<ui::RectTransform>();
    rt.anchorMin = rt.anchorMax = {0.5f, 0};
    rt.sizeDelta = {1000, 80};
    rt.anchoredPosition = {0, 70};
    // The label is 1000 wide, so it must let touches through to the toy behind it.
    hint.raycastTarget = false;
    return hint;
}

bool TurnTicks::add(Engine& engine, const Ref<AudioSource>& sound, float degrees) {
    since += std::abs(degrees);
    if (since < step) return false;
    // Keeps the remainder for the next tick. With step 30, 25 saved and 40 added, 65 gives one
    // tick and leaves 5; a large turn still ticks once.
    since = std::fmod(since, step);
    kit::feedback(engine, sound);
    return true;
}

MaterialPtr paintedFace(Engine& engine, const std::string& key, int size,
                        const std::function<void(Image&)>& paint) {
    // The painter runs only when the key is new; a later call with another size or painter gets
    // the first picture.
    return engine.resources().getOrMake<Material>(key, [&] {
        Image img(size, size);
        paint(img);
        auto m = Material::make("sprite", Color::white());
        m->mainTexture = paint::makeTexture(std::move(img), key, TextureFilter::Mipmap);
        m->lit = false;
        return m;
    });
}

ClipPtr ratchetTick(Engine& engine) {
    return spin::sharedClip(engine, "dials/tick", [] {
        const int n = kAudioSampleRate / 14;
        std::vector<float> s(static_cast<size_t>(n));
        SoundNoise gen{23};
        for (int i = 0; i < n; ++i) {
            const float t = float(i) / float(kAudioSampleRate);
            const float noise = gen.next();
            const float ring = std::sin(t * 2 * std::numbers::pi_v<float> * 3100.0f) * std::exp(-t * 160.0f);
            const float knock = std::sin(t * 2 * std::numbers::pi_v<float> * 420.0f) * std::exp(-t * 90.0f);
            // The noise dies within a few milliseconds and gives the sharp attack; the ring and
            // the slower knock carry the tail.
            s[size_t(i)] = 0.45f * noise * std::exp(-t * 1200.0f) + 0.3f * ring + 0.35f * knock;
        }
        return AudioClip::make("dials/tick", 1, std::move(s), false);
    });
}

} // namespace fb::dials
