#include "engine/audio/audio.h"
#include "engine/core/prefs.h"
#include "tests/support/engine_fixture.h"
#include "toys/dials/screw_board.h"

#include <gtest/gtest.h>

namespace fb::dials {
namespace {

struct Board {
    test::TestEngine t{buildScrewBoard};
    ScrewTight* toy = nullptr;
    explicit Board(bool sound) {
        t.engine().prefs().setInt("Sound", sound ? 1 : 0); // the settings bar reads it when the scene starts
        t.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
        t.step();
        toy = t.engine().scenes().findComponent<ScrewTight>();
    }
    SceneObject& find(const char* name) { return *t.scene().find(name); }
    Vec2 screen(Vec3 world) {
        const Vec3 p = toy->cam->worldToScreenPoint(world);
        return {p.x, p.y};
    }
    Vec2 on(SceneObject& o) { return screen(o.transform().position()); }
    ScrewHolder& holder(const char* hole) { return *find(hole).get<ScrewHolder>(); }
    /// The turn of a hole's screw head, in degrees within (-180, 180].
    float turned(const char* hole) {
        float z = holder(hole).Rotater->transform().localEulerAngles().z;
        while (z > 180)
            z -= 360;
        while (z <= -180)
            z += 360;
        return z;
    }
    void hold(SceneObject& button, float seconds) {
        t.press(on(button));
        t.advance(seconds);
        t.release(on(button));
    }
    SceneObject& button(const char* hole, const char* name) {
        for (Transform* c : holder(hole).screw->transform().children())
            if (c->object().name() == name) return c->object();
        ADD_FAILURE() << name;
        return *holder(hole).screw;
    }
};

TEST(ScrewBoard, TheScrewDropsInAHoleTightensLoosensAndComesOutOnTheBareBoard) {
    Board b(true);
    SceneObject& loose = *b.toy->Screw;
    SceneObject& hole0 = b.find("Hole0");
    // The loose screw follows the finger until it is over a hole.
    const Vec2 gap = (b.on(hole0) + b.on(b.find("Hole1"))) * 0.5f;
    b.t.press(gap);
    EXPECT_NEAR(b.on(loose).x, gap.x, 1.0f);
    EXPECT_FALSE(b.toy->Job);
    b.t.move(b.on(hole0));
    EXPECT_TRUE(b.toy->Job);
    EXPECT_FALSE(loose.activeSelf());
    EXPECT_TRUE(b.holder("Hole0").screw->activeSelf());
    EXPECT_EQ(b.toy->lastHitObject.get(), b.holder("Hole0").screw.get());
    EXPECT_TRUE(b.toy->Click->isPlaying());
    b.t.release(b.on(hole0));
    EXPECT_TRUE(b.toy->Job); // it stays in the hole

    // Held for half a second, each button turns the head by RotationSpeed / 2, with creaks.
    b.hold(b.button("Hole0", "Tighten"), 0.5f);
    EXPECT_NEAR(b.turned("Hole0"), 90, 4);
    EXPECT_TRUE(b.toy->Creak->isPlaying());
    b.hold(b.button("Hole0", "Loosen"), 0.25f);
    EXPECT_NEAR(b.turned("Hole0"), 45, 4);
    EXPECT_TRUE(b.toy->Job);

    // Another hole takes the screw from the first.
    b.t.tap(b.on(b.find("Hole1")));
    EXPECT_FALSE(b.holder("Hole0").screw->activeSelf());
    EXPECT_TRUE(b.holder("Hole1").screw->activeSelf());

    // The bare board takes it out: the loose screw is back under the finger.
    b.t.press(gap);
    b.t.move(gap + Vec2{0, 4});
    EXPECT_FALSE(b.toy->Job);
    EXPECT_TRUE(loose.activeSelf());
    EXPECT_FALSE(b.holder("Hole1").screw->activeSelf());
    EXPECT_EQ(b.toy->lastHitObject.get(), nullptr);
    EXPECT_NEAR(b.on(loose).x, gap.x, 1.0f);
    b.t.release(gap);
}

TEST(ScrewBoard, WithTheSoundOffTheScrewStillTurnsInSilence) {
    Board b(false);
    b.t.tap(b.on(b.find("Hole2")));
    EXPECT_TRUE(b.toy->Job);
    EXPECT_FALSE(b.toy->Click->isPlaying());
    b.hold(b.button("Hole2", "Tighten"), 0.5f);
    EXPECT_NEAR(b.turned("Hole2"), 90, 4);
    EXPECT_FALSE(b.toy->Creak->isPlaying());
}

} // namespace
} // namespace fb::dials
