// Scene loading, the build list, survival across loads, time and physics steps.
#include "tests/support/engine_fixture.h"

#include "engine/core/event.h"
#include "engine/core/task.h"

#include <gtest/gtest.h>

using namespace fb;
using fb::test::TestEngine;

namespace {

// Index 2 is left out, and index 3 has a name but no builder, so tests can ask for a scene that is
// known but cannot be loaded.
BuildList twoScenes() {
    BuildList b;
    b.set(0, "First", [](Scene& s) { s.createObject("InFirst"); });
    b.set(1, "Second", [](Scene& s) { s.createObject("InSecond"); });
    b.reserve(3, "NotBuilt");
    return b;
}

TEST(Scenes, LoadsTakeEffectAtTheEndOfTheFrame) {
    TestEngine t(twoScenes(), 0);
    EXPECT_EQ(t.engine().scenes().activeName(), "First");
    t.engine().scenes().load("Second");
    t.engine().scenes().load(1); // several requests in one frame are harmless
    // Neither request has had an effect yet; the switch comes with the step below.
    EXPECT_NE(t.find("InFirst"), nullptr);
    t.step();
    EXPECT_EQ(t.engine().scenes().activeIndex(), 1);
    EXPECT_EQ(t.find("InFirst"), nullptr);
    EXPECT_NE(t.find("InSecond"), nullptr);
}

TEST(Scenes, UnknownAndReservedScenesLogAndLoadNothing) {
    TestEngine t(twoScenes(), 0);
    t.muteLog();
    EXPECT_FALSE(t.engine().scenes().load("Nowhere"));
    // Index 3 is reserved without a builder, and 17 is not in the list at all. Both are refused at
    // once through the return value.
    EXPECT_FALSE(t.engine().scenes().load(3));
    EXPECT_FALSE(t.engine().scenes().load(17));
    t.step();
    EXPECT_EQ(t.engine().scenes().activeName(), "First");
    EXPECT_TRUE(t.logged("'Nowhere'"));
    EXPECT_TRUE(t.logged("not built yet"));
}

TEST(Scenes, ObjectsMarkedToSurviveKeepLivingAcrossLoads) {
    TestEngine t(twoScenes(), 0);
    SceneObject& keeper = t.scene().createObject("Keeper");
    // Not marked itself; it survives because its parent is.
    t.scene().createObject("KeeperChild", &keeper);
    t.engine().scenes().dontDestroyOnLoad(keeper);
    t.engine().scenes().load(1);
    t.step();
    EXPECT_NE(t.find("Keeper"), nullptr);
    EXPECT_NE(t.find("KeeperChild"), nullptr);
    // The mark is not used up by the first load, so the object outlives a reload too.
    t.engine().scenes().reload();
    t.step();
    EXPECT_NE(t.find("Keeper"), nullptr);
}

// Counts teardown hooks; its onDisable may spawn a straggler, as cleanup code sometimes does.
struct Teardown : Component {
    // Shared by all instances, so the counts outlive the destroyed components. Tests have to reset
    // them.
    static inline int disables = 0, destroys = 0, ticks = 0;
    bool spawnOnDisable = false;
    void onDisable() override {
        ++disables;
        // The straggler keeps the flag's default of false, so its own teardown spawns nothing
        // further.
        if (spawnOnDisable) scene().createObject("Straggler").add<Teardown>();
    }
    void onDestroy() override { ++destroys; }
    // Never finishes by itself: it adds one tick for each frame it is resumed in, so the counter
    // shows how many such sequences are still running.
    Task ticking() {
        for (;;) {
            co_await nextFrame();
            ++ticks;
        }
    }
};

TEST(Scenes, UnloadTearsEveryObjectDownOnceAndKeepsTheSurvivorsRunning) {
    BuildList b;
    b.set(0, "Busy", [](Scene& s) {
        // 50 roots and 50 children, with the cleaner, make the 101 objects that go. The keeper
        // comes on top and stays.
        for (int i = 0; i < 50; ++i) {
            auto& root = s.createObject("Root");
            root.add<Teardown>();
            s.createObject("Child", &root).add<Teardown>();
        }
        s.createObject("Cleaner").add<Teardown>().spawnOnDisable = true;
        s.createObject("Keeper").add<Teardown>();
    });
    b.set(1, "Empty", [](Scene&) {});
    TestEngine t(std::move(b), 0);
    Teardown::disables = Teardown::destroys = Teardown::ticks = 0;
    t.engine().scenes().dontDestroyOnLoad(*t.find("Keeper"));
    for (auto& o : t.scene().objects())
        if (o->name() == "Root") o->get<Teardown>()->startSequence(o->get<Teardown>()->ticking());
    Teardown& keeper = *t.find("Keeper")->get<Teardown>();
    keeper.startSequence(keeper.ticking());
    t.step();
    // One sequence on each of the 50 roots and one on the keeper; the children have none.
    EXPECT_EQ(Teardown::ticks, 51);

    t.engine().scenes().load(1);
    t.step();
    // 101 objects and the straggler spawned while they went: each hook once.
    EXPECT_EQ(Teardown::disables, 102);
    EXPECT_EQ(Teardown::destroys, 102);
    EXPECT_EQ(t.find("Straggler"), nullptr);
    // The new scene is empty, and the surviving keeper is not listed among its objects.
    EXPECT_TRUE(t.scene().objects().empty());
    const int before = Teardown::ticks;
    t.step();
    EXPECT_EQ(Teardown::ticks, before + 1); // only the keeper's sequence is left
    // The sequences of destroyed objects have been removed, not just left waiting.
    EXPECT_EQ(t.engine().sequences().count(), 1u);
}

TEST(Scenes, AsyncLoadWaitsAtNinetyPercentForActivation) {
    TestEngine t(twoScenes(), 0);
    auto op = t.engine().scenes().loadAsync("Second");
    // Set before any step, so the load cannot activate in the meantime.
    op->allowActivation = false;
    for (int i = 0; i < 10; ++i)
        t.step();
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(t.engine().scenes().activeName(), "First");
    op->allowActivation = true;
    t.step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(t.engine().scenes().activeName(), "Second");
}

TEST(Scenes, BuildListAddFillsFreeIndices) {
    BuildList b;
    b.set(0, "Start", [](Scene&) {});
    b.reserve(2, "Fixed");
    // Takes the lowest free index: 0 and 2 are taken, so A gets 1 and B gets 3.
    EXPECT_EQ(b.add("A", [](Scene&) {}), 1);
    EXPECT_EQ(b.add("B", [](Scene&) {}), 3);
    EXPECT_EQ(b.indexOf("B"), 3);
    EXPECT_EQ(b.indexOf("Missing"), -1);
}

// Notes the delta time and the key state as seen from inside a physics step, which can differ from
// what the surrounding frame sees.
struct StepProbe : Component {
    std::vector<float> dts;
    bool sawKeyDown = false;
    int keyDownSteps = 0;
    void onPhysicsStep() override {
        dts.push_back(engine().time().deltaTime());
        if (engine().input().keyDown(Key::Space)) ++keyDownSteps;
    }
};

TEST(Time, PhysicsStepsAdvanceInGameTime) {
    TestEngine t([](Scene& s) { s.createObject("P").add<StepProbe>(); });
    auto& p = *t.find("P")->get<StepProbe>();
    t.setFrameTime(0.1f);
    t.step();
    // A frame of 0.1 holds five fixed steps of 0.02.
    EXPECT_EQ(p.dts.size(), 5u);
    EXPECT_FLOAT_EQ(p.dts[0], 0.02f); // the fixed step inside a physics step
    p.dts.clear();
    t.engine().time().setTimeScale(2);
    t.step();
    // At time scale 2 the same frame covers 0.2 of game time, so ten steps. The step length stays
    // fixed and the number of steps changes.
    EXPECT_EQ(p.dts.size(), 10u);
    p.dts.clear();
    t.engine().time().setTimeScale(0);
    t.step();
    // At scale 0 game time stands still and no step runs, while the unscaled delta still shows the
    // full 0.1.
    EXPECT_TRUE(p.dts.empty());
    EXPECT_FLOAT_EQ(t.engine().time().deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(t.engine().time().unscaledDeltaTime(), 0.1f);
}

TEST(Time, AKeyPressIsSeenByExactlyOnePhysicsStep) {
    TestEngine t([](Scene& s) { s.createObject("P").add<StepProbe>(); });
    auto& p = *t.find("P")->get<StepProbe>();
    t.setFrameTime(0.1f); // five steps per frame
    t.engine().input().keyEvent(Key::Space, true);
    t.step();
    t.step();
    // The two frames hold ten physics steps, but the press is reported to one of them.
    EXPECT_EQ(p.keyDownSteps, 1);
    // A press in a frame without physics steps is seen by the next step.
    t.setFrameTime(0.005f);
    // Released first, so that the next event is a new press. The two short frames add up to 0.01,
    // less than one physics step of 0.02.
    t.engine().input().keyEvent(Key::Space, false);
    t.step();
    t.engine().input().keyEvent(Key::Space, true);
    t.step();
    t.setFrameTime(0.1f);
    t.step();
    EXPECT_EQ(p.keyDownSteps, 2);
}

TEST(Time, TimeSinceLevelLoadRestartsWithEachLoad) {
    TestEngine t(twoScenes(), 0);
    t.advance(1.0f);
    EXPECT_NEAR(t.engine().time().timeSinceLevelLoad(), 1.0, 0.02);
    t.engine().scenes().load(1);
    // The load takes effect at the end of this frame, so the clock has to be measured from here.
    t.step();
    t.advance(0.5f);
    EXPECT_NEAR(t.engine().time().timeSinceLevelLoad(), 0.5, 0.02);
}

// A plain object, not a component. Listeners share one output vector, so it shows the order of
// calls between them.
struct Listener {
    std::vector<std::string>* out;
    std::string id;
    void onHit(int n) { out->push_back(id + std::to_string(n)); }
    void onOther(int n) { out->push_back(id + "o" + std::to_string(n)); }
};

TEST(Event, SubscriptionRules) {
    std::vector<std::string> got;
    Listener a{&got, "a"}, b{&got, "b"};
    Event<int> ev;
    ev.raise(1); // nothing subscribed: nothing happens
    ev.subscribe(&a, &Listener::onHit);
    ev.subscribe(&b, &Listener::onHit);
    ev.subscribe(&a, &Listener::onHit); // twice: two entries
    ev.subscribe(&a, &Listener::onOther);
    ev.raise(1);
    // Handlers run in the order they subscribed, and the double subscription is called twice.
    EXPECT_EQ(got, (std::vector<std::string>{"a1", "b1", "a1", "ao1"}));
    got.clear();
    ev.unsubscribe(&a, &Listener::onHit); // removes the most recent match only
    ev.raise(2);
    EXPECT_EQ(got, (std::vector<std::string>{"a2", "b2", "ao2"}));
    // Object and method must both match: b is subscribed, but with onHit.
    ev.unsubscribe(&b, &Listener::onOther); // no match: nothing
    EXPECT_EQ(ev.count(), 3);
}

TEST(Event, HandlersChangingTheListDuringARaiseDoNotDisturbIt) {
    Event<> ev;
    int calls = 0;
    // Only the addresses matter; they identify the subscriber when a lambda is added or removed.
    int key1 = 0, key2 = 0;
    ev.subscribe(&key1, [&] {
        ++calls;
        // The second handler is removed before its turn but still runs in this raise, and the one
        // added below does not. That gives 2 calls, and one removal plus one addition leave 2
        // entries.
        ev.unsubscribe(&key2);
        ev.subscribe(&key1, [&] { ++calls; });
    });
    ev.subscribe(&key2, [&] { ++calls; });
    ev.raise();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(ev.count(), 2);
}

} // namespace
