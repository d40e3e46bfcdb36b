/*
 * Creates the pop and applause sources and plays them through references that may be empty. The
 * clip bank sits on the same object as its source, so playPop and popVariations can find it from
 * the source alone.
 */
#include "toys/pop/pop_sound.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/random.h"

#include <vector>

namespace fb::pop {

namespace {
/// The pop clips a source picks from.
class PopClipBank : public Component {
  public:
    std::vector<ClipPtr> clips;
};
} // namespace

Ref<AudioSource> addPopSound(SceneObject& object, int variations, uint32_t seed) {
    auto& bank = object.add<PopClipBank>();
    const int n = variations < 1 ? 1 : variations;
    bank.clips.reserve(size_t(n));
    // Spreads the first synth argument evenly: 8 clips run from 0.15 to 0.85 in steps of 0.1. A
    // single clip takes 0.5, which also avoids dividing by n - 1 = 0.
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

void playPop(const Ref<AudioSource>& source, Random& random) {
    AudioSource* s = source.get();
    if (!s) return;
    // Clip and pitch change only when there is a bank, so a source such as the applause plays as
    // it was set up.
    if (auto* bank = s->object().get<PopClipBank>(); bank && !bank->clips.empty()) {
        s->clip = bank->clips[size_t(random.range(0, int(bank->clips.size())))];
        s->pitch = random.range(0.96f, 1.04f);
    }
    s->play();
}

void playSource(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.get()) s->play();
}

void stopSource(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.get()) s->stop();
}

bool sourcePlaying(const Ref<AudioSource>& source) {
    AudioSource* s = source.get();
    return s && s->isPlaying();
}

int popVariations(const Ref<AudioSource>& source) {
    AudioSource* s = source.get();
    auto* bank = s ? s->object().get<PopClipBank>() : nullptr;
    return bank ? int(bank->clips.size()) : 0;
}

} // namespace fb::pop
