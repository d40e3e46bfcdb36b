/*
 * Plays the popcorn toy through simulated presses and checks kernels, counters, sound voices and
 * haptic requests afterwards. Each test builds its own PopcornScene, which sets up the engine, the
 * sound and vibration switches and a pointer to the toy. World positions go through the main
 * camera to become screen points, so a tap takes the same way in as a finger. Results are read
 * from the scene itself, through colliders and shown pieces, and compared with the toy's own
 * counter.
 */
#include "app/ui_handler.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/core/prefs.h"
#include "engine/facilities/haptics.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/engine_fixture.h"
#include "toys/popcorn/popcorn.h"

#include <gtest/gtest.h>

namespace fb::popcorn {
namespace {

struct PopcornScene {
    test::TestEngine t;
    explicit PopcornScene(bool sound = true) : t(build) {
        t.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
        t.engine().prefs().setInt("Sound", sound ? 1 : 0);
        t.engine().prefs().setInt("Vibrate", 1);
        t.step();
        app::UIHandler::isOnSound = sound;
        app::UIHandler::isOnVibrate = true;
        toy = t.engine().scenes().findComponent<PopCorn>();
    }
    Vec2 screenOf(Vec3 world) { return Camera::main(t.engine())->worldToScreenPoint(world).xy(); }
    Vec2 screenOf(SceneObject& o) { return screenOf(o.transform().position()); }
    void tapOn(SceneObject& o) {
        t.press(screenOf(o));
        t.release(screenOf(o));
    }
    PopCorn* toy = nullptr;
};

// Reads the collider and not the counter, so a test can hold the two against each other. The
// kernel must exist and have a SphereCollider, as neither is checked.
bool popped(const Ref<SceneObject>& k) { return !k->get<SphereCollider>()->enabled(); }

int shownPieces(PopCorn& toy) {
    int n = 0;
    for (auto& kind : toy.PopCornAnimation)
        for (auto& p : kind)
            n += p->activeSelf();
    return n;
}

TEST(PopCorn, TouchPopsAKernelIntoPopcornInFrontOfIt) {
    PopcornScene s;
    SceneObject& k = *s.toy->PopitItems[7];
    s.tapOn(k);
    EXPECT_TRUE(popped(s.toy->PopitItems[7]));
    EXPECT_FALSE(k.get<MeshRenderer>()->enabled());
    EXPECT_EQ(s.toy->Popits, 1);
    EXPECT_EQ(shownPieces(*s.toy), 1);
    EXPECT_EQ(Haptics::of(s.t.engine()).requests().size(), 1u);
    EXPECT_EQ(Audio::of(s.t.engine())->mixer().voicesInUse(), 1);
    // A finger held there goes on to the kernels its probe reaches, each once.
    s.t.press(s.screenOf(k));
    // How many kernels a held finger reaches depends on the probe, so the checks below compare
    // three tallies with each other instead of expecting a fixed number.
    s.t.advance(0.3f);
    s.t.release(s.screenOf(k));
    int gone = 0;
    for (auto& other : s.toy->PopitItems)
        gone += popped(other);
    EXPECT_EQ(s.toy->Popits, gone);
    EXPECT_EQ(shownPieces(*s.toy), gone);
}

TEST(PopCorn, AThickFingerPopsAKernelBesideTheTouch) {
    PopcornScene s;
    // Halfway between two kernels, where a thin ray meets only the pan.
    const Vec3 a = s.toy->PopitItems[0]->transform().position(),
               b = s.toy->PopitItems[1]->transform().position();
    const Vec2 between = s.screenOf((a + b) * 0.5f);
    RaycastHit hit;
    // The thin ray has to miss with the toy's own mask; if it hit a kernel, the pop below would
    // prove nothing about the wider probe.
    EXPECT_FALSE(Physics3D::of(s.t.engine())
                     .raycast(Camera::main(s.t.engine())->screenPointToRay(between), hit, 100, s.toy->mask));
    s.t.press(between);
    s.t.release(between);
    EXPECT_EQ(s.toy->Popits, 1);
    EXPECT_TRUE(popped(s.toy->PopitItems[0]) || popped(s.toy->PopitItems[1]));
}

TEST(PopCorn, LastKernelRefillsTheTrayOnceIgnoringTouchesMeanwhile) {
    PopcornScene s(/*sound=*/false);
    s.t.advance(PopCorn::kIntro + 0.1f);
    const auto kernels = s.toy->PopitItems;
    // Stops one kernel short, so that the tap after the loop is the one that empties the tray.
    for (size_t i = 0; i + 1 < kernels.size(); ++i)
        s.tapOn(*kernels[i]);
    EXPECT_EQ(s.toy->Popits, int(kernels.size()) - 1);
    EXPECT_EQ(Audio::of(s.t.engine())->mixer().voicesInUse(), 0); // sound off: not even started
    s.tapOn(*kernels.back());
    EXPECT_TRUE(s.toy->ResetCorn);
    EXPECT_EQ(s.toy->Popits, 0);

    // Times from the last tap add up: kernels are back by 1.1 s, the flourish shows at 2.1 s, and
    // at 3.1 s touches count again.
    s.t.advance(1.1f); // kernels back, but touches still ignored
    for (auto& k : kernels)
        EXPECT_FALSE(popped(k));
    s.tapOn(*kernels[3]);
    EXPECT_FALSE(popped(kernels[3]));
    EXPECT_EQ(shownPieces(*s.toy), 0); // shaken out of the tray

    s.t.advance(1.0f); // the closing flourish shows again
    EXPECT_TRUE(s.toy->floweranimation->object().activeSelf());
    EXPECT_TRUE(s.toy->floweranimation->enabled());
    s.t.advance(1.0f);
    EXPECT_FALSE(s.toy->ResetCorn);
    EXPECT_FALSE(s.toy->floweranimation->object().activeSelf());
    s.tapOn(*kernels[3]);
    EXPECT_TRUE(popped(kernels[3]));
}

} // namespace
} // namespace fb::popcorn
