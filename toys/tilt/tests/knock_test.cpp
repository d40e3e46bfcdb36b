/*
 * Runs the shared tilt code and two whole toys inside a test engine and checks what can be heard
 * and how bodies move. Clip synthesis and the tilt direction are tested directly, without a scene.
 * The toy tests go through a fixture that builds the scene, adds audio with no device and mixes
 * each frame's sound by hand, so a knock shows up as a mixer voice in use. The heap tests first
 * wait for silence, because a block still settling would make voices of its own.
 */
#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "tests/support/engine_fixture.h"
#include "toys/tilt/bamboo.h"
#include "toys/tilt/cubetti.h"
#include "toys/tilt/tilt_look.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fb::tilt {
namespace {

// The shape follows from how the clip is made: the fades force the first and last samples to zero,
// and the scaling comes after them, so the peak stays at 0.7. The energy check compares the first
// quarter of the clip with the last.
TEST(KnockClip, EachKindIsAShortStrikeThatDiesAway) {
    Engine engine;
    for (Knock kind : {Knock::Bamboo, Knock::Wood, Knock::Magnet, Knock::Frame}) {
        const ClipPtr c = knockClip(engine, kind, 3);
        ASSERT_TRUE(c);
        SCOPED_TRACE(c->name());
        EXPECT_LT(c->length(), 0.5f);
        EXPECT_EQ(c->sample(0), 0.0f);
        EXPECT_EQ(c->sample(c->frames() - 1), 0.0f);
        EXPECT_NEAR(c->peak(), 0.7f, 1e-3f);
        auto energy = [&](int from, int to) {
            double e = 0;
            for (int i = from; i < to; ++i)
                e += double(c->sample(i)) * c->sample(i);
            return e;
        };
        const int q = c->frames() / 4;
        EXPECT_GT(energy(0, q), 50 * energy(3 * q, 4 * q)) << "a knock, not a tone";
        EXPECT_EQ(knockClip(engine, kind, 3), c) << "made once and shared";
        EXPECT_NE(knockClip(engine, kind, 4), c) << "each seed its own piece";
    }
}

// Only x and y minus |z| count, and the result has unit length. For the right arrow that is (0.5,
// 0 - 0.866), already of length 1, so it comes out unchanged.
TEST(TiltDown, LeansAsFarAsTheDeviceIsTilted) {
    struct Case {
        Vec3 a;
        Vec2 down;
    } cases[] = {
        {{0, 0, -1}, {0, -1}},                       // lying flat
        {{0, -1, 0}, {0, -1}},                       // held upright
        {{0, 0, 0}, {0, -1}},                        // no reading
        {{0.5f, 0, -0.866f}, {0.5f, -0.866f}},       // the desktop's right arrow: 30 degrees
        {{-0.707f, -0.707f, 0}, {-0.707f, -0.707f}}, // upright, turned 45 degrees
        {{1, 0, 0}, {1, 0}},                         // on its side
    };
    for (const Case& c : cases) {
        const Vec2 d = tiltDown(c.a);
        EXPECT_NEAR(d.x, c.down.x, 1e-3f) << c.a.x << "," << c.a.y << "," << c.a.z;
        EXPECT_NEAR(d.y, c.down.y, 1e-3f) << c.a.x << "," << c.a.y << "," << c.a.z;
    }
}

// Audio must be in place before the first step, as the mixer pointer is taken from it. Only step()
// mixes sound; calls made straight on the test engine, such as advance(), move the scene but leave
// the mixing out.
struct Toy {
    test::TestEngine t;
    Mixer* mixer = nullptr;
    explicit Toy(SceneRecipe recipe) : t(std::move(recipe)) {
        t.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
        mixer = &Audio::of(t.engine())->mixer();
        t.step();
    }
    /// A frame, with the frame's sound mixed as the device would pull it.
    void step() {
        t.step();
        // The samples are thrown away, two floats for each of 800 frames. What matters is that
        // mixing moves the voices on, so that finished ones are given back and quiet() can end.
        static float out[2 * 800];
        mixer->mix(out, 800);
    }
    /// Lets the heap settle until nothing sounds.
    bool quiet() {
        // The count bounds the wait: a scene that never falls silent returns false and fails the
        // caller's ASSERT instead of looping for ever.
        for (int i = 0; i < 600; ++i) {
            step();
            if (mixer->voicesInUse() == 0) return true;
        }
        return false;
    }
    Vec2 screen(Vec2 world) {
        return Camera::main(t.engine())->worldToScreenPoint({world.x, world.y, 0}).xy();
    }
};

struct Blocks : Toy {
    Blocks() : Toy(buildCubetti) {}
};

TEST(Cubetti, ABlockDroppedOnTheHeapKnocks) {
    Blocks b;
    ASSERT_TRUE(b.quiet());
    SceneObject* block = b.t.find("Block3");
    block->transform().setPosition({0, 8, -0.3f});
    auto* rb = block->get<RigidBody2D>();
    // The block keeps no speed from the settled heap, and it is woken in case it had gone to sleep
    // there, so that it falls from its new place.
    rb->setVelocity({0, 0});
    rb->wakeUp();
    int voices = 0;
    for (int i = 0; i < 120 && voices == 0; ++i) {
        b.step();
        voices = b.mixer->voicesInUse();
    }
    EXPECT_GT(voices, 0) << "the landing knocks";
    EXPECT_LT(rb->position().y, 8);
}

TEST(Drag2D, AHeldBlockFollowsTheFingerAndIsLetGo) {
    Blocks b;
    ASSERT_TRUE(b.quiet());
    auto* drag = b.t.engine().scenes().findComponent<Drag2D>();
    RigidBody2D* rb = b.t.find("Block0")->get<RigidBody2D>();
    const Vec2 from = rb->position();
    b.t.press(b.screen(from));
    // The hold is taken in Drag2D::onFrame, so this relies on press() running a frame.
    ASSERT_EQ(drag->held(), rb);
    // The target is about 7.2 units away. The block was pressed at its own position, so its
    // centre, not some point on its edge, should end up under the finger.
    const Vec2 to = from + Vec2{4, 6};
    b.t.move(b.screen(to));
    b.t.advance(1.0f);
    EXPECT_NEAR(rb->position().x, to.x, 0.6f);
    EXPECT_NEAR(rb->position().y, to.y, 0.6f);
    b.t.release(b.screen(to));
    EXPECT_EQ(drag->held(), nullptr);

    b.t.press({20, 20}); // the wall's corner: nothing to hold
    EXPECT_EQ(drag->held(), nullptr);
}

TEST(Bamboo, ASwingingCaneKnocksItsNeighbourWithItsOwnNote) {
    Toy b(buildBamboo); // the first cane is let go at an angle as the toy opens
    RigidBody2D* second = b.t.find("Cane1")->get<RigidBody2D>();
    int voices = 0;
    for (int i = 0; i < 120 && voices == 0; ++i) {
        b.step();
        voices = b.mixer->voicesInUse();
    }
    EXPECT_GT(voices, 0);
    b.t.advance(0.1f);
    // Angular velocity is in degrees per second.
    EXPECT_GT(std::abs(second->angularVelocity()), 1.0f) << "the knock set the neighbour swinging";
    const float p0 = b.t.find("Cane0")->get<AudioSource>()->pitch;
    const float p6 = b.t.find("Cane6")->get<AudioSource>()->pitch;
    EXPECT_LT(p0, p6) << "the longest cane sounds lowest";
}

TEST(Bamboo, CanesStayOnTheirHooksAndLeanWithTheTilt) {
    Toy b(buildBamboo);
    b.t.tilt({0.5f, 0, -0.87f}); // the desktop's right arrow
    // Long enough for the swing from the cane let go at the start to die down, so that the resting
    // lean is measured.
    b.t.advance(6);
    for (int i = 0; i < 7; ++i) {
        SceneObject* cane = b.t.find("Cane" + std::to_string(i));
        const Hang* hang = cane->get<Hang>();
        SCOPED_TRACE(cane->name());
        EXPECT_LT((hang->topNow() - hang->hook).length(), 0.3f);
        const Vec2 centre = cane->get<RigidBody2D>()->position();
        // This tilt points down at 30 degrees from the vertical, so a cane at rest has its centre
        // to the right of the hook by half the distance between the two.
        EXPECT_GT(centre.x, hang->hook.x + 0.5f) << "hangs to the right of its hook";
    }
}

} // namespace
} // namespace fb::tilt
