// The timer, the singleton base, delayed actions and the velocity tracker in a running engine.
#include "tests/support/engine_fixture.h"
#include "util/async_run.h"
#include "util/extensions.h"
#include "util/generic_singleton.h"
#include "util/timer.h"
#include "util/varnex_extension_methods.h"
#include "util/velocity_util.h"

#include <gtest/gtest.h>

using namespace fb;
using fb::test::TestEngine;

namespace {

// The counter belongs to the object, so it tells how often this particular instance went through
// onCreate.
struct Catalog : GenericSingleton<Catalog> {
    int created = 0;
    void onCreate() override { ++created; }
};

struct Host : Component {};

// Counts by searching the scenes and not through the stored reference, so a stray duplicate would
// show up.
int countCatalogs(Engine& e) {
    std::vector<Catalog*> all;
    e.scenes().findComponents(all, true);
    return int(all.size());
}

TEST(GenericSingleton, CreatesOneInstanceOnDemandAndLooksUpAgainAfterDestruction) {
    TestEngine t;
    Catalog& a = Catalog::instance(t.engine());
    Catalog& b = Catalog::instance(t.engine());
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(countCatalogs(t.engine()), 1);
    EXPECT_EQ(a.object().name(), "Catalog");

    t.scene().destroy(a.object());
    // A frame runs between the destruction and the next lookup. The count of 1 below then means
    // that the old instance is gone and one replacement exists.
    t.step();
    Catalog& c = Catalog::instance(t.engine());
    EXPECT_EQ(countCatalogs(t.engine()), 1);
    EXPECT_EQ(c.created, 1);
}

TEST(GenericSingleton, PrefersTheOnePlacedInTheScene) {
    // The object is called "Placed", while one made on demand would be called "Catalog". The name
    // therefore tells which way the instance was obtained.
    TestEngine t([](Scene& s) { s.createObject("Placed").add<Catalog>(); });
    EXPECT_EQ(Catalog::instance(t.engine()).object().name(), "Placed");
    EXPECT_EQ(countCatalogs(t.engine()), 1);
}

TEST(UtilsTimer, RunsTheCallbackAfterScaledTimeAndSurvivesSceneLoads) {
    BuildList list;
    list.set(0, "A", [](Scene&) {});
    list.set(1, "B", [](Scene&) {});
    TestEngine t(std::move(list), 0);
    int calls = 0;
    Utils::Timer& timer = Utils::Timer::instance(t.engine());
    EXPECT_EQ(&Utils::Timer::instance(t.engine()), &timer);
    timer.timerWait(1.0f, [&] { ++calls; });
    // Its 0.1 s passes during the run below, so the final check for zero errors also covers the
    // empty callback.
    timer.timerWait(0.1f, nullptr); // an unset callback is skipped

    // Two seconds at time scale 0 must add nothing to the one-second wait. After the scale returns
    // to 1 and another scene is loaded, 0.5 s is still too short, while 0.5 + 0.6 = 1.1 s is
    // enough.
    t.engine().time().setTimeScale(0);
    t.advance(2.0f);
    EXPECT_EQ(calls, 0);
    t.engine().time().setTimeScale(1);
    t.engine().scenes().load(1);
    t.advance(0.5f);
    EXPECT_EQ(calls, 0);
    t.advance(0.6f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t.errors(), 0);
}

TEST(AsyncRun, DelayedDropsTheFractionOfTheDelay) {
    TestEngine t([](Scene& s) { s.createObject("H").add<Host>(); });
    Host& h = *t.find("H")->get<Host>();
    int early = 0, late = 0;
    AsyncRun::delayed(
        h, [&] { ++early; }, 0.9f);
    // int(0.9) is 0, so delayedFunc skips its co_await and the action runs before delayed returns.
    EXPECT_EQ(early, 1); // no wait at all: ran inside the call
    AsyncRun::delayed(
        h, [&] { ++late; }, 1.5f);
    // The 1.5 s delay was cut to 1000 ms. With scaled time stopped, the action has not run at 0.95
    // s and has run by 1.05 s, which shows that the wait follows real time.
    t.engine().time().setTimeScale(0); // real time
    t.advance(0.95f);
    EXPECT_EQ(late, 0);
    t.advance(0.1f);
    EXPECT_EQ(late, 1);
}

TEST(AsyncRun, ExceptionsAreLoggedWithTheirErrorId) {
    TestEngine t([](Scene& s) { s.createObject("H").add<Host>(); });
    // The errors logged here are expected, so the log output is muted; the messages are still
    // checked through logged().
    t.muteLog();
    Host& h = *t.find("H")->get<Host>();
    AsyncRun::delayed(
        h,
        [] {
            // The exception is thrown inside a delayed action, so this case covers both the
            // wrapper and the id lookup. The two startFunction calls below are logged at once,
            // without any wait.
            AsyncRun::TaskException e("level file unreadable");
            e.data["ErrorId"] = std::string("E42");
            throw e;
        },
        1.0f);
    AsyncRun::startFunction(t.log(), [] {
        AsyncRun::TaskException e("no id");
        e.data["ErrorId"] = 7; // not a string: nothing after the colon
        throw e;
    });
    AsyncRun::startFunction(t.log(), [] { throw std::runtime_error("plain"); });
    // Passes the 1.0 s delay so that the first exception has been thrown and logged before the
    // checks.
    t.advance(1.1f);
    EXPECT_TRUE(t.logged("Task Exception: level file unreadable, ErrorId: E42"));
    EXPECT_TRUE(t.logged("Task Exception: no id, ErrorId: "));
    EXPECT_FALSE(t.logged("ErrorId: 7"));
    EXPECT_TRUE(t.logged("Task Exception: plain, ErrorId: "));
}

TEST(VelocityUtil, MeasuresMotionPerFrameAndHoldsItWhilePaused) {
    TestEngine t([](Scene& s) { s.createObject("Ball"); });
    Transform& tr = t.find("Ball")->transform();
    VelocityUtil v(tr);
    t.step();
    tr.setPosition({0.5f, 0, 0});
    v.update();
    // The fixture's step is taken as 1/60 s, so moving 0.5 in one frame gives 0.5 * 60 = 30 units
    // per second.
    EXPECT_NEAR(v.motion.x, 0.5f * 60, 1e-2f);
    EXPECT_NEAR(v.speed, 30, 1e-2f);
    EXPECT_EQ(v.lastPosition, Vec3(0.5f, 0, 0));

    // At time scale 0 the frame has no scaled duration to divide by. The tracker is expected to
    // keep its last speed of 30 and not to produce an infinite or undefined value.
    t.engine().time().setTimeScale(0);
    t.step();
    v.update();
    EXPECT_TRUE(std::isfinite(v.motion.x));
    EXPECT_NEAR(v.speed, 30, 1e-2f);
}

TEST(VarnexExtensions, SafeInvokeCloneAndPositionY) {
    namespace U = Utils::VarnexExtensionMethods;
    int sum = 0;
    std::function<void(int, int, int)> three = [&](int a, int b, int c) { sum = a + b + c; };
    U::safeInvoke(three, 1, 2, 3);
    EXPECT_EQ(sum, 6);
    // Calling an empty std::function directly would throw std::bad_function_call and fail the
    // test.
    U::safeInvoke(std::function<void(int)>(), 5); // unset: nothing happens

    struct Card {
        int id;
        int clones = 0;
        // Raises the counter in the new card, so clones == 1 below proves that clone() was called
        // for the element; a plain copy would leave it at 0.
        Card clone() const { return {id, clones + 1}; }
    };
    auto copy = U::clone(std::vector<Card>{{1}, {2}});
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy[1].id, 2);
    EXPECT_EQ(copy[1].clones, 1);

    TestEngine t([](Scene& s) {
        auto& p = s.createObject("P");
        p.transform().setPosition({0, 10, 0});
        s.createObject("C", &p).transform().setLocalPosition({1, 1, 1});
    });
    Transform& c = t.find("C")->transform();
    // The child starts at world height 10 + 1 = 11. Setting y to 2 must act on the world position
    // despite the raised parent, leaving x and z at 1.
    U::changePositionY(c, 2);
    EXPECT_EQ(c.position(), Vec3(1, 2, 1));
}

} // namespace
