/*
 * Checks the ambient mixer through its built scene: seven sliders are paired with seven looping
 * sources, a source's volume has to follow its own slider, and the listener's volume has to be 0
 * when the sound switch is off.
 */
#include "engine/audio/audio_source.h"
#include "engine/ui/slider.h"
#include "toys/music/ambient_mixer.h"
#include "toys/music/tests/music_fixture.h"

#include <gtest/gtest.h>

namespace fb::music {
namespace {

struct Mixer : test::Toy {
    AudioListning* mixer;
    explicit Mixer(bool sound = true)
        : Toy(buildAmbientMixer, sound, false), mixer(component<AudioListning>()) {}
    // The order here is also the order of the value tables in the slider test, so a pair that is
    // added or moved needs its table entries changed with it.
    std::array<std::pair<ui::Slider*, AudioSource*>, 7> pairs() {
        auto& m = *mixer;
        return {{{m.Rain.get(), m.RainL.get()},
                 {m.Wind.get(), m.WindL.get()},
                 {m.Fire.get(), m.FireL.get()},
                 {m.Typing.get(), m.TypingL.get()},
                 {m.Night.get(), m.NightL.get()},
                 {m.Sparrow.get(), m.SparrowL.get()},
                 {m.Water.get(), m.WaterL.get()}}};
    }
};

TEST(AudioListning, SevenSeamlessLoopsPlayFromTheStartAtTheirSlidersVolumes) {
    Mixer m;
    for (auto [slider, source] : m.pairs()) {
        ASSERT_TRUE(slider && source);
        EXPECT_TRUE(source->isPlaying());
        EXPECT_TRUE(source->loop);
        ASSERT_TRUE(source->clip);
        EXPECT_TRUE(source->clip->loopable());
        EXPECT_FLOAT_EQ(source->volume, slider->value());
    }
    EXPECT_GT(m.mixer->RainL->volume, 0); // the rain is on when the scene opens
}

TEST(AudioListning, EachSliderSetsOnlyItsOwnAmbience) {
    Mixer m;
    auto pairs = m.pairs();
    // Neighbouring entries differ even after clamping, so a slider wired to the source next to its
    // own fails the comparison.
    const float values[7] = {0, 0.25f, 1, 0.5f, 2.0f /* clamped */, -1 /* clamped */, 0.75f};
    for (size_t i = 0; i < pairs.size(); ++i)
        pairs[i].first->setValue(values[i]);
    m.t.step();
    const float expected[7] = {0, 0.25f, 1, 0.5f, 1, 0, 0.75f};
    for (size_t i = 0; i < pairs.size(); ++i)
        EXPECT_FLOAT_EQ(pairs[i].second->volume, expected[i]) << i;
}

TEST(AudioListning, SoundOffSilencesTheWholeMix) {
    Mixer m(false);
    EXPECT_EQ(AudioListener::volume(m.t.engine()), 0);
}

} // namespace
} // namespace fb::music
