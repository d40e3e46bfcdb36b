/*
 * Tests that path sampling, path walking and object injection give exact, hand-computed results.
 * Each test builds a small scene in a TestEngine and reads the results back. The spline tests
 * place points and compare sampled positions, directions and length with geometry. The walker
 * tests drive a SplineWalker along a straight path, either directly through walk() or through
 * engine frames, and count its arrivals. The last test fills a Container with scene objects and
 * checks what reaches a Receiver.
 */
#include "engine/facilities/bezier_spline.h"
#include "engine/facilities/container.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace fb {
namespace {

// ---------------------------------------------------------------- spline

TEST(BezierSpline, CircleRunsThroughItsQuartersAndMeasuresItsCircumference) {
    test::TestEngine t;
    auto& o = t.scene().createObject("Path");
    o.transform().setPosition({0, 2, 0}); // points are local: the path rises with its object
    auto& s = o.add<BezierSpline>();
    s.setPoints(BezierSpline::circle({0, 0, 0}, 1.5f));
    ASSERT_EQ(s.curveCount(), 4);
    // The circle lies in the xz plane, starts on +x and turns towards +z, so each quarter of t
    // moves one axis on: t = 0.25 is at z = 1.5, heading along -x. The y of 2 comes from the
    // object's position.
    struct Case {
        float t;
        Vec3 point, direction;
    } cases[] = {
        {0.0f, {1.5f, 2, 0}, {0, 0, 1}}, {0.25f, {0, 2, 1.5f}, {-1, 0, 0}}, {0.5f, {-1.5f, 2, 0}, {0, 0, -1}},
        {1.0f, {1.5f, 2, 0}, {0, 0, 1}}, {7.0f, {1.5f, 2, 0}, {0, 0, 1}}, // clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_LT(Vec3::distance(s.point(c.t), c.point), 1e-4f);
        EXPECT_LT(Vec3::distance(s.direction(c.t), c.direction), 1e-4f);
    }
    // Off the quarter points the ring stays within 0.03 % of the radius.
    EXPECT_NEAR(Vec3::distance(s.point(0.125f), {0, 2, 0}), 1.5f, 1.5f * 3e-4f);
    EXPECT_NEAR(s.length(), 2 * kPi * 1.5f, 0.01f);

    s.setPoints(BezierSpline::circle({0, 0, 0}, 3)); // the cached length follows new points
    EXPECT_NEAR(s.length(), 2 * kPi * 3, 0.02f);
}

// With no points the position is zero. With points but too few for a cubic segment, the first
// point stands in, the direction falls back to forward and the length is 0.
TEST(BezierSpline, TooFewPointsMakeNoCurve) {
    test::TestEngine t;
    auto& s = t.scene().createObject("Path").add<BezierSpline>();
    EXPECT_EQ(s.point(0.5f), Vec3{});
    s.setPoints({{1, 0, 0}, {2, 0, 0}});
    EXPECT_EQ(s.point(0.5f), (Vec3{1, 0, 0}));
    EXPECT_EQ(s.direction(0.5f), Vec3::forward());
    EXPECT_FLOAT_EQ(s.length(), 0);
}

// ---------------------------------------------------------------- walker

struct WalkerScene {
    test::TestEngine t;
    BezierSpline* path = nullptr;
    SplineWalker* walker = nullptr;
    int completed = 0;

    WalkerScene() {
        path = &t.scene().createObject("Path").add<BezierSpline>();
        // Evenly spaced control points make the cubic linear, x = 3t, so distance walked and t are
        // proportional and the expected values below can be worked out by hand.
        path->setPoints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}); // a straight line of 3 units
        walker = &t.scene().createObject("Walker").add<SplineWalker>();
        walker->spline = path;
        walker->speed = 1.5f;
        walker->onPathCompleted.subscribe(this, [this] { ++completed; });
    }
};

TEST(SplineWalker, WalksAtItsSpeedAndReportsTheEndOnce) {
    WalkerScene w;
    w.walker->lookAt = SplineWalker::LookAt::Path;
    w.walker->walk(1); // 1.5 of 3 units
    EXPECT_NEAR(w.walker->normalizedT(), 0.5f, 1e-4f);
    EXPECT_NEAR(w.walker->transform().position().x, 1.5f, 1e-3f);
    EXPECT_LT(Vec3::distance(w.walker->transform().forward(), {1, 0, 0}), 1e-4f); // looks along the path
    // 7.5 units are asked for but only 1.5 remain, so the walker stops at exactly 1 instead of
    // overshooting.
    w.walker->walk(5);
    EXPECT_FLOAT_EQ(w.walker->normalizedT(), 1);
    EXPECT_EQ(w.completed, 1);
    w.walker->walk(1); // staying at the end is not another arrival
    EXPECT_EQ(w.completed, 1);

    w.walker->setNormalizedT(0); // sent back: the next arrival counts again
    w.walker->walk(2.5f);
    EXPECT_EQ(w.completed, 2);
}

TEST(SplineWalker, LoopsWrapAndFramesMoveOnlyWhileWalking) {
    WalkerScene w;
    w.walker->mode = SplineWalker::Mode::Loop;
    w.walker->walk(2.5f); // 3.75 units: one lap and a quarter
    EXPECT_NEAR(w.walker->normalizedT(), 0.25f, 1e-4f);
    EXPECT_EQ(w.completed, 1);

    w.walker->walking = false;
    w.t.advance(0.5f);
    EXPECT_NEAR(w.walker->normalizedT(), 0.25f, 1e-4f);
    w.walker->walking = true;
    // Half a second adds about 0.75 units, taking t from 0.25 to about 0.5. The bound of 0.4
    // leaves room for how the frames divide that time.
    w.t.advance(0.5f);
    EXPECT_GT(w.walker->normalizedT(), 0.4f);

    w.walker->spline = nullptr; // without a spline nothing moves
    const Vec3 at = w.walker->transform().position();
    w.walker->walk(1);
    EXPECT_EQ(w.walker->transform().position(), at);
}

// ---------------------------------------------------------------- container

struct Board : Component {};
struct Timer : Component {};
// The parameter types of OnInstaller select the bindings to pass in. The call counter shows
// whether a refused injection still reached the method.
struct Receiver : Component {
    Board* board = nullptr;
    Timer* timer = nullptr;
    int calls = 0;
    void OnInstaller(Board& b, Timer& t) {
        board = &b;
        timer = &t;
        ++calls;
    }
};

TEST(Container, InjectsBoundObjectsAndRefusesWhenOneIsMissing) {
    test::TestEngine t;
    t.muteLog();
    auto& board = t.scene().createObject("Board").add<Board>();
    auto& timer = t.scene().createObject("Timer").add<Timer>();
    auto& first = t.scene().createObject("First").add<Receiver>();
    auto& hidden = t.scene().createObject("Hidden").add<Receiver>();
    hidden.object().setActive(false);

    Container c(t.log());
    c.bind<Board>(&board);
    // Board is bound but Timer is not. Injection is all or nothing: it returns false and the
    // method isn't called with a partial set.
    EXPECT_FALSE(c.inject(first, &Receiver::OnInstaller));
    EXPECT_EQ(first.calls, 0);
    EXPECT_TRUE(t.logged("nothing bound for"));

    c.bind<Timer>(&timer);
    // The result counts the receivers served, First and Hidden. First's call count is then 1,
    // because the refused attempt above left it at 0.
    EXPECT_EQ(c.injectAll(t.scene(), &Receiver::OnInstaller), 2); // inactive receivers too
    EXPECT_EQ(first.board, &board);
    EXPECT_EQ(hidden.timer, &timer);
    EXPECT_EQ(first.calls, 1);

    t.scene().destroy(timer.object()); // bindings are weak
    t.step();
    EXPECT_FALSE(c.has<Timer>());
}

} // namespace
} // namespace fb
