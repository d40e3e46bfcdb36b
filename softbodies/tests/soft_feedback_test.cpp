// The new soft toys' sounds and buzzes follow the settings bar's switches.
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/camera.h"
#include "engine/core/prefs.h"
#include "engine/facilities/haptics.h"
#include "softbodies/soft_scenes.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace fb::Softbodies {
namespace {

// One toy to try: how its scene is built, which object carries the sound and where to press.
struct ToyCase {
    const char* name;
    SceneRecipe build;
    const char* soundObject;
    Vec3 touch; // where the finger presses, in the world
};

TEST(SoftToys, SoundAndBuzzFollowTheSettingsBar) {
    // The touch points must lie on something that reacts. The tower's is just in front of Bone2, a
    // sphere of radius 0.95 centred at height 2.55.
    const ToyCase toys[] = {{"Slime", buildSlime, "SlimeCue", {0.3f, 0, 0}},
                            {"Wobbly", buildWobbly, "TowerPoke", {0, 2.5f, -1.2f}},
                            {"Droplets", buildDroplets, "BlobDrag", {0, 0, 0}}};
    for (const ToyCase& toy : toys)
        for (bool on : {true, false}) {
            SCOPED_TRACE(std::string(toy.name) + (on ? ", switches on" : ", switches off"));
            test::TestEngine t(toy.build);
            t.engine().prefs().setInt("Sound",
                                      on ? 1 : 0); // the settings bar reads them when the scene starts
            t.engine().prefs().setInt("Vibrate", on ? 1 : 0);
            t.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
            t.step();
            // Gives the scene time to finish setting up; TowerPoke, for one, ignores a bone that
            // has no RigidBody yet.
            t.advance(0.3f);
            // Each recipe places its own camera, so the world point is projected to find the pixel
            // to press.
            const Vec3 p = Camera::main(t.engine())->worldToScreenPoint(toy.touch);
            t.press({p.x, p.y});
            auto* sound = t.find(toy.soundObject)->get<AudioSource>();
            ASSERT_TRUE(sound);
            // Checked before the release, since letting go can make a sound of its own.
            EXPECT_EQ(sound->isPlaying(), on);
            EXPECT_EQ(Haptics::of(t.engine()).requests().empty(), !on);
            t.release({p.x, p.y});
        }
}

} // namespace
} // namespace fb::Softbodies
