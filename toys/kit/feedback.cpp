/*
 * Makes sound sources with synthesised clips and plays them together with a vibration, each under
 * its own switch in the settings. Clips are made when a source is added, so a pop only picks one
 * from the bank.
 */
#include "toys/kit/feedback.h"

#include "app/ui_handler.h"
#include "engine/audio/synth.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/facilities/haptics.h"

namespace fb::kit {

Ref<AudioSource> addPopSound(SceneObject& object, int variations, uint32_t seed) {
    auto& bank = object.add<SoundBank>();
    const int n = variations < 1 ? 1 : variations;
    bank.clips.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        bank.clips.push_back(
            synth::pop(n == 1 ? 0.5f : 0.15f + 0.7f * float(i) / float(n - 1), seed + uint32_t(i)));
    auto& src = object.add<AudioSource>();
    src.clip = bank.clips.front();
    src.playOnAwake = false;
    src.volume = 0.9f;
    return &src;
}

Ref<AudioSource> addApplause(SceneObject& object, float seconds) {
    auto& src = object.add<AudioSource>();
    src.clip = synth::applause(seconds, 3);
    src.playOnAwake = false;
    src.volume = 0.8f;
    return &src;
}

void startFeedback(Engine& engine) {
    Haptics& h = Haptics::of(engine);
    if (!h.initialised()) h.initialise();
}

void feedback(Engine& engine, const Ref<AudioSource>& sound) {
    // Comes before the sound checks, so vibration still works with sound off or without a source.
    if (app::UIHandler::isOnVibrate) Haptics::of(engine).pop();
    if (!app::UIHandler::isOnSound) return;
    AudioSource* s = sound.get();
    if (!s) return;
    if (auto* bank = s->object().get<SoundBank>(); bank && !bank->clips.empty()) {
        Random& random = engine.random();
        s->clip = bank->clips[size_t(random.range(0, int(bank->clips.size())))];
        s->pitch = random.range(0.96f, 1.04f);
    }
    s->play();
}

} // namespace fb::kit
