/*
 * Checks the magnet box both in parts and as a whole scene. The force rule and the clip choice are
 * tested on a controller by itself or in a bare scene, while rolling, walls and magnet hits run in
 * the complete toy. Walls are measured through the main camera, so the expected values come from
 * the screen's size and the camera's half height and not from fixed world positions. A hit is
 * recognised by the controller's last clip index leaving -1.
 */
#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "tests/support/engine_fixture.h"
#include "toys/tilt/magnet_box.h"
#include "toys/tilt/tilt_look.h"

#include <gtest/gtest.h>

#include <set>

namespace fb::tilt {
namespace {

// The first step has to run before the controller can be found. Both pointers belong to the scene
// built then, so a test that makes the scene reload must not use them afterwards.
struct Box {
    test::TestEngine t;
    GyroController* gyro = nullptr;
    RigidBody2D* ball = nullptr;
    explicit Box(EngineConfig config = {}) : t(buildMagnetBall, config) {
        t.engine().addSystem(std::make_unique<Audio>(AudioDevice::Mode::None));
        t.step();
        gyro = t.engine().scenes().findComponent<GyroController>();
        ball = gyro->rb.get();
    }
    Vec2 ballAt() { return ball->position(); }
};

// The controller needs no scene here, since tiltForce depends only on its arguments, speed and
// threshold. The force is a * dt * speed: an x of -0.3 gives -0.3 * 0.02 * 0.5 = -0.003. Once one
// axis reaches the threshold the other is applied too, however small: 0.05 gives 0.0005.
TEST(GyroController, ForceFollowsTheTiltOnlyPastTheThreshold) {
    GyroController g; // speed 0.5, threshold 0.1
    const float dt = 0.02f;
    struct Case {
        Vec3 a;
        Vec2 force;
    } cases[] = {
        {{0, 0, -1}, {}},
        {{0.09f, -0.09f, -1}, {}},                                       // both below: none
        {{0.1f, 0, -1}, {0.1f * dt * 0.5f, 0}},                          // at the threshold counts
        {{-0.3f, 0.05f, -0.9f}, {-0.3f * dt * 0.5f, 0.05f * dt * 0.5f}}, // one axis past: both apply
        {{0.02f, -0.6f, -0.8f}, {0.02f * dt * 0.5f, -0.6f * dt * 0.5f}},
    };
    for (const Case& c : cases) {
        const Vec2 f = g.tiltForce(c.a, dt);
        EXPECT_FLOAT_EQ(f.x, c.force.x) << c.a.x << "," << c.a.y;
        EXPECT_FLOAT_EQ(f.y, c.force.y) << c.a.x << "," << c.a.y;
    }
}

TEST(GyroController, FlatBoxLeavesTheBallStillAndATiltRollsIt) {
    Box b;
    const Vec2 start = b.ballAt();
    // Both axes are just under the threshold of 0.1, so no force at all is applied and the
    // position can be compared exactly.
    b.t.tilt({0.08f, -0.09f, -1});
    b.t.advance(1);
    EXPECT_EQ(b.ballAt().x, start.x);
    EXPECT_EQ(b.ballAt().y, start.y);

    b.t.tilt({0.5f, 0, -0.87f});
    b.t.advance(0.3f);
    EXPECT_GT(b.ball->velocity().x, 3.0f);
    EXPECT_NEAR(b.ball->velocity().y, 0, 0.01f);
    b.t.tilt({0, 0, -1}); // flat again: it keeps rolling on its own momentum
    // The speed is read after the tilt is taken away, and the ball may lose up to a fifth of it in
    // the next tenth of a second.
    const float v = b.ball->velocity().x;
    b.t.advance(0.1f);
    EXPECT_GT(b.ball->velocity().x, 0.8f * v);
}

TEST(ScreenColliders, WallsSitOnTheScreenEdgesInBothOrientations) {
    // The camera's half height differs between the orientations, so the expected size is worked
    // out from the camera: 24 by 42.67 units at 1280x720 with a half height of 12, and 32 by 18 at
    // 720x1280 with 16.
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        EngineConfig config;
        config.width = w, config.height = h;
        Box b(config);
        Engine& e = b.t.engine();
        const Camera* cam = Camera::main(e);
        const float worldH = 2 * cam->orthographicSize, worldW = worldH * float(w) / float(h);
        // Screen y grows upwards, so the top wall is at y = h. With its centre line on the edge, a
        // wall 5 thick reaches 2.5 units into the view.
        struct Wall {
            const char* name;
            Vec2 screen; // where its centre line lies
            Vec2 size;
        } walls[] = {
            {"TopCollider", {w / 2.0f, float(h)}, {worldW, 5}},
            {"BottomCollider", {w / 2.0f, 0}, {worldW, 5}},
            {"LeftCollider", {0, h / 2.0f}, {5, worldH}},
            {"RightCollider", {float(w), h / 2.0f}, {5, worldH}},
        };
        for (const Wall& wall : walls) {
            SCOPED_TRACE(std::string(wall.name) + " at " + std::to_string(w) + "x" + std::to_string(h));
            SceneObject* o = b.t.find(wall.name);
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(o->tag(), kWallTag);
            EXPECT_EQ(o->get<RigidBody2D>()->bodyType, BodyType2D::Kinematic);
            const Vec3 at = cam->worldToScreenPoint(o->transform().position());
            EXPECT_NEAR(at.x, wall.screen.x, 0.5f);
            EXPECT_NEAR(at.y, wall.screen.y, 0.5f);
            EXPECT_NEAR(o->get<BoxCollider2D>()->size.x, wall.size.x, 1e-3f);
            EXPECT_NEAR(o->get<BoxCollider2D>()->size.y, wall.size.y, 1e-3f);
        }
        // The ball, pushed hard at a wall, stays on the screen.
        b.t.tilt({0, 1, 0});
        // The time allows the ball to reach the wall, bounce and settle, since insideWallCollider
        // must hold at the moment of the check.
        b.t.advance(4);
        EXPECT_TRUE(b.gyro->insideWallCollider) << "comes to rest against the top wall";
        const Vec3 ball = cam->worldToScreenPoint({b.ballAt().x, b.ballAt().y, 0});
        EXPECT_LT(ball.y, float(h));
    }
}

TEST(ScreenColliders, WallsFollowTheScreenAndATurnLaysTheBoxOutAgain) {
    Box b;
    Screen& screen = b.t.engine().screen();
    // The number of loads tells the two cases apart: a resize within landscape must leave it
    // alone, and a turn must add exactly one.
    const int loads = b.t.engine().scenes().loadCount();
    screen.width = 1024, screen.height = 768; // a narrower window: the walls follow
    b.t.step();
    const Camera* cam = Camera::main(b.t.engine());
    EXPECT_NEAR(cam->worldToScreenPoint(b.t.find("RightCollider")->transform().position()).x, 1024, 0.5f);
    // For a half height of 12 this is 24 * 1024 / 768 = 32 units.
    EXPECT_NEAR(b.t.find("TopCollider")->get<BoxCollider2D>()->size.x, 2 * cam->orthographicSize * 1024 / 768,
                1e-3f);
    EXPECT_EQ(b.t.engine().scenes().loadCount(), loads);

    screen.width = 720, screen.height = 1280; // held upright: built again for portrait
    // One step lets the turn be noticed and the reload asked for; the second gives the rebuilt
    // scene a frame before it is measured.
    b.t.step();
    b.t.step();
    EXPECT_EQ(b.t.engine().scenes().loadCount(), loads + 1);
    // The reload built a new camera, so the pointer from before it must not be used.
    cam = Camera::main(b.t.engine());
    EXPECT_EQ(cam->orthographicSize, 16);
    EXPECT_NEAR(cam->worldToScreenPoint(b.t.find("RightCollider")->transform().position()).x, 720, 0.5f);
}

// A scene with nothing but a controller and n clips, so that nextClip can be called without a ball
// or magnets. Each clip has its own seed, which makes it a different clip. The recipe captures n
// by value because it may run after the constructor's argument list is done.
struct Clips {
    test::TestEngine t;
    GyroController* gyro;
    explicit Clips(int n)
        : t([n](Scene& s) {
              auto& g = s.createObject("Ball").add<GyroController>();
              for (int i = 0; i < n; ++i)
                  g.soundList.push_back(knockClip(s.engine(), Knock::Magnet, uint32_t(i + 1)));
          }) {
        t.step();
        gyro = t.engine().scenes().findComponent<GyroController>();
    }
};

// With two clips the rule leaves no choice and the indices must alternate. With three or four, 300
// draws make it practically certain that each index turns up.
TEST(GyroController, MagnetClicksNeverRepeatTheLastClip) {
    for (int n : {2, 3, 4}) {
        Clips c(n);
        std::set<int> used;
        int last = -1;
        for (int i = 0; i < 300; ++i) {
            const int k = c.gyro->nextClip();
            ASSERT_GE(k, 0);
            ASSERT_LT(k, n);
            ASSERT_NE(k, last) << "clip " << k << " twice running with " << n << " clips";
            EXPECT_EQ(c.gyro->lastIndex, k);
            used.insert(k);
            last = k;
        }
        EXPECT_EQ(int(used.size()), n) << "every clip gets its turn";
        EXPECT_EQ(c.t.errors(), 0);
    }
}

// Drawing again until the index differs would never end with a single clip, so this case needs its
// own way out. Three calls log one error, not three.
TEST(GyroController, FewerThanTwoClipsIsOneLoggedErrorNotAHang) {
    for (int n : {0, 1}) {
        Clips c(n);
        c.t.muteLog();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.gyro->nextClip(), n - 1); // the only clip, or none
        EXPECT_EQ(c.t.errors(), 1);
        EXPECT_TRUE(c.t.logged("at least two clips"));
    }
}

TEST(GyroController, HittingAMagnetClicksThumpsAndBumpsIt) {
    Box b;
    SceneObject* magnet = b.t.find("Magnet2"); // the one in the middle
    ASSERT_NE(magnet, nullptr);
    Mixer& mixer = Audio::of(b.t.engine())->mixer();
    // Silence before the hit means that the voices counted later come from it.
    EXPECT_EQ(mixer.voicesInUse(), 0);
    b.ball->transform().setPosition({-4, 0, -0.2f});
    b.ball->setVelocity({15, 0});
    int clicks = 0;
    for (int i = 0; i < 30 && clicks == 0; ++i) {
        b.t.step();
        // lastIndex starts at -1 and becomes a valid index with the first click. The loop stops at
        // that frame because the bump lasts only 0.22 seconds.
        clicks = b.gyro->lastIndex >= 0;
    }
    ASSERT_TRUE(clicks);
    EXPECT_GE(mixer.voicesInUse(), 2); // the magnet's click and the ball's thud
    EXPECT_TRUE(magnet->get<Bump>()->bumping());
    EXPECT_LT(b.ball->velocity().x, 0) << "the ball bounces off";
}

} // namespace
} // namespace fb::tilt
