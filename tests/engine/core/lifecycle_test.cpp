// The component lifecycle: hook order, spawning, activation, destruction,
// failing hooks and dead references.
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fb;
using fb::test::TestEngine;

namespace {

// Shared by all Recorders in this file, so a single vector shows how the hooks of different
// objects interleave. It is global because the components are built inside scene callbacks, out of
// the test body's reach.
std::vector<std::string> g_calls;

// Each hook appends the id and a hook name, so a Recorder "a" leaves "a.create" and then
// "a.enable". Tests compare the whole vector, which makes an extra, missing or reordered hook
// fail.
struct Recorder : Component {
    std::string id;
    explicit Recorder(std::string i = "r") : id(std::move(i)) {}
    void onCreate() override { g_calls.push_back(id + ".create"); }
    void onEnable() override { g_calls.push_back(id + ".enable"); }
    void onStart() override { g_calls.push_back(id + ".start"); }
    void onFrame() override { g_calls.push_back(id + ".frame"); }
    void onLateFrame() override { g_calls.push_back(id + ".late"); }
    void onDisable() override { g_calls.push_back(id + ".disable"); }
    void onDestroy() override { g_calls.push_back(id + ".destroy"); }
};

// The call log outlives a single test, so it is emptied first; otherwise entries from an earlier
// test would break the exact comparisons.
struct LifecycleTest : ::testing::Test {
    void SetUp() override { g_calls.clear(); }
};

TEST_F(LifecycleTest, EveryCreateRunsBeforeAnyStartWhenASceneLoads) {
    TestEngine t([](Scene& s) {
        s.createObject("A").add<Recorder>("a");
        s.createObject("B").add<Recorder>("b");
    });
    // Create and enable have already run, paired object by object, before any step. Starts are
    // missing here because they wait for the first frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.create", "a.enable", "b.create", "b.enable"}));
    g_calls.clear();
    t.step();
    // The frame runs in phases across objects: both starts, then both frames, then both late
    // frames. B has therefore started before A gets its first onFrame.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"a.start", "b.start", "a.frame", "b.frame", "a.late", "b.late"}));
}

// Copies its value out at the moment onStart runs, so a test can tell which fields were set by
// then. With no pointer set it does nothing.
struct Spawner : Component {
    int* seenAtStart = nullptr;
    int value = 0;
    void onStart() override {
        if (seenAtStart) *seenAtStart = value;
    }
};

TEST_F(LifecycleTest, SpawnRunsCreateInsideTheCallAndStartAfterFieldsAreSet) {
    TestEngine t;
    Template tmpl{"Thing", [](SceneObject& o) {
                      o.add<Recorder>("t");
                      o.add<Spawner>();
                  }};
    // Neither Spawner's default 0 nor the 42 set below, so a start that never ran, or ran before
    // the pointer was assigned, leaves a recognisable -1.
    int seen = -1;
    SceneObject& o = t.scene().spawn(tmpl, {1, 2, 3}, Quat{});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"t.create", "t.enable"}));
    EXPECT_EQ(o.name(), "Thing");
    EXPECT_EQ(o.transform().position(), Vec3(1, 2, 3));
    // Assigned after spawn has returned. This works because spawn runs create and enable but
    // leaves start to the next step.
    o.get<Spawner>()->seenAtStart = &seen;
    o.get<Spawner>()->value = 42;
    t.step();
    EXPECT_EQ(seen, 42);
}

TEST_F(LifecycleTest, DeactivateAndReactivateInOneFrameFiresDisableThenEnable) {
    TestEngine t([](Scene& s) {
        auto& parent = s.createObject("Parent");
        s.createObject("Child", &parent).add<Recorder>("c");
    });
    // Gets the first start and frame out of the way, so that after the clear the log holds nothing
    // but the effect of the two setActive calls.
    t.step();
    g_calls.clear();
    SceneObject* parent = t.find("Parent");
    parent->setActive(false);
    // The child, created second, was not switched off itself; it counts as inactive through its
    // parent.
    EXPECT_FALSE(t.scene().objects()[1]->activeInHierarchy());
    parent->setActive(true);
    // Both hooks ran inside the setActive calls, as no step lies between, and neither create nor
    // start is repeated.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.disable", "c.enable"}));
}

TEST_F(LifecycleTest, InactiveObjectsAreCreatedOnFirstActivation) {
    TestEngine t([](Scene& s) {
        auto& o = s.createObject("Later");
        o.add<Recorder>("l");
        // Switched off after the component is added but still inside the builder. The empty log
        // below shows that add runs no hook at that point, so even onCreate is held back.
        o.setActive(false);
    });
    EXPECT_TRUE(g_calls.empty());
    t.scene().objects()[0]->setActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"l.create", "l.enable"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrameAndEmptiesReferences) {
    TestEngine t([](Scene& s) { s.createObject("Doomed").add<Recorder>("d"); });
    t.step();
    SceneObject* o = t.find("Doomed");
    // One reference to the object and one to its component, since both must turn empty. The raw
    // pointer is not used once the frame has ended.
    Ref<SceneObject> ref(o);
    Ref<Recorder> comp(o->get<Recorder>());
    t.scene().destroy(*o);
    EXPECT_TRUE(ref.alive()); // still there until the frame ends
    g_calls.clear();
    t.step();
    EXPECT_FALSE(ref.alive());
    EXPECT_FALSE(comp);
    EXPECT_EQ(comp.get(), nullptr);
    // Destroy requested before the frame: the frame still runs, then disable and destroy.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"d.frame", "d.late", "d.disable", "d.destroy"}));
    EXPECT_EQ(t.find("Doomed"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    TestEngine t([](Scene& s) { s.createObject("Later"); });
    Ref<SceneObject> ref(t.find("Later"));
    // Due after 0.5: the first advance reaches 0.4 and leaves the object alive, the second reaches
    // 0.6 and passes the deadline.
    t.scene().destroy(*t.find("Later"), 0.5f);
    t.advance(0.4f);
    EXPECT_TRUE(ref.alive());
    t.advance(0.2f);
    EXPECT_FALSE(ref.alive());
}

struct UsesDeadTarget : Component {
    Ref<SceneObject> target;
    int frames = 0;
    void onFrame() override {
        // Counted before the dereference, so a frame whose hook throws still shows up in the
        // count.
        ++frames;
        (void)target->layer(); // throws once the target is gone
    }
};

TEST_F(LifecycleTest, AHookUsingADeadReferenceLogsAndTheFrameGoesOn) {
    TestEngine t([](Scene& s) {
        auto& target = s.createObject("Target");
        auto& user = s.createObject("User").add<UsesDeadTarget>();
        user.target = &target;
        s.createObject("Other").add<Recorder>("o");
    });
    // The failing hook is expected to log. Muting does not stop the capture, which logged()
    // searches below.
    t.muteLog();
    t.step();
    t.scene().destroy(*t.find("Target"));
    t.step();
    // The first two steps still see a live target, because the destroy takes effect at the end of
    // the second. The third is the one that throws, so the log is emptied just before it.
    g_calls.clear();
    t.step();
    auto* user = t.find("User")->get<UsesDeadTarget>();
    EXPECT_EQ(user->frames, 3);
    EXPECT_TRUE(t.logged("onFrame of"));
    EXPECT_TRUE(t.logged("UsesDeadTarget"));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"o.frame", "o.late"})); // the other object still ran
}

TEST_F(LifecycleTest, DisabledComponentsGetNoFrameAndStartWhenEnabled) {
    TestEngine t([](Scene& s) {
        auto& r = s.createObject("A").add<Recorder>("a");
        r.setEnabled(false);
    });
    t.step();
    // A disabled component on an active object still gets onCreate, unlike one on an inactive
    // object, but no enable, start or frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.create"}));
    g_calls.clear();
    t.find("A")->get<Recorder>()->setEnabled(true);
    t.step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.enable", "a.start", "a.frame", "a.late"}));
}

TEST(Transform, HierarchyKeepsWorldPlacementAndConvertsPoints) {
    TestEngine t;
    auto& parent = t.scene().createObject("P");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setRotation(Quat::euler(0, 90, 0));
    parent.transform().setLocalScale({2, 2, 2});
    auto& child = t.scene().createObject("C");
    child.transform().setPosition({10, 0, 5});
    // With true the world position is kept and the local one is worked out from it.
    child.transform().setParent(&parent.transform(), true);
    // The world offset from the parent is (0, 0, 5). After the 90 degree yaw the parent's x axis
    // points along world -z, so that is -5 along it, and dividing by the scale of 2 gives -2.5.
    EXPECT_NEAR(child.transform().position().z, 5, 1e-4f);
    EXPECT_NEAR(child.transform().localPosition().x, -2.5f, 1e-4f); // 5 along parent's -x... scaled by 2
    // A local point one unit forward of the parent lies 2 units along world +x.
    Vec3 p = parent.transform().transformPoint({0, 0, 1});
    // The local (0, 0, 1) is scaled to 2, turned onto +x and added to the parent's 10, giving 12.
    EXPECT_NEAR(p.x, 12, 1e-4f);
    Vec3 back = parent.transform().inverseTransformPoint(p);
    EXPECT_NEAR(back.z, 1, 1e-4f);
    // Directions are rotated but not scaled, so this is 1 and not 2.
    EXPECT_NEAR(parent.transform().transformDirection({0, 0, 1}).x, 1, 1e-4f);
    // lookAt turns forward towards the target.
    child.transform().lookAt({10, 0, 100});
    EXPECT_NEAR(child.transform().forward().z, 1, 1e-4f);
    // Re-parenting under a descendant is refused.
    t.muteLog();
    parent.transform().setParent(&child.transform());
    EXPECT_EQ(parent.transform().parent(), nullptr);
}

// True when no cell is infinite or NaN, the values a division by a zero scale would leave behind.
bool finite(const Mat4& m) {
    for (const auto& column : m.m)
        for (float f : column)
            if (!std::isfinite(f)) return false;
    return true;
}

// A glow or a group hidden by a zero scale when its scene starts, placed while
// hidden, must show where it belongs once it is scaled up again.
TEST(Transform, ObjectsPlacedUnderAZeroScaleShowAgainWhenItGrows) {
    // Each case places the child while the group is collapsed, then states the world position and
    // scale expected once the group is back at one.
    struct Case {
        const char* what;
        Vec3 hiddenScale;
        void (*place)(Transform& group, Transform& child);
        Vec3 position; // of the child once the group is scaled back to one
        Vec3 scale;
    } cases[] = {
        {"moved to a world point",
         {0, 0, 0},
         [](Transform&, Transform& c) {
             // An offset along an axis scaled to zero cannot be expressed in the group's space, so
             // it falls to zero and the child ends up at the group's own position, (3, 0, 0).
             c.setPosition({5, 1, 2});
         },
         {3, 0, 0},
         {1, 1, 1}},
        {"moved along the one axis that is kept",
         {0, 1, 0},
         [](Transform&, Transform& c) {
             // The y axis keeps its scale of 1 and is not moved by the yaw, so the offset of 1
             // survives while x and z collapse, giving (3, 1, 0).
             c.setPosition({5, 1, 2});
         },
         {3, 1, 0},
         {1, 1, 1}},
        {"re-parented keeping its world placement",
         {0, 0, 0},
         [](Transform& g, Transform& c) {
             // Detached first, so that position and scale are set in world terms before the child
             // goes back under the collapsed group. Its scale of 2 has to come through unchanged.
             c.setParent(nullptr);
             c.setPosition({5, 1, 2});
             c.setLocalScale({2, 2, 2});
             c.setParent(&g, true);
         },
         {3, 0, 0},
         {2, 2, 2}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TestEngine t;
        auto& group = t.scene().createObject("Group");
        group.transform().setPosition({3, 0, 0});
        group.transform().setEulerAngles({0, 90, 0});
        auto& child = t.scene().createObject("Glow", &group);
        group.transform().setLocalScale(k.hiddenScale);
        k.place(group.transform(), child.transform());
        // The inverse is asked for while the scale is still zero, where a plain division would not
        // stay finite.
        EXPECT_TRUE(std::isfinite(child.transform().inverseTransformPoint({1, 2, 3}).x));

        group.transform().setLocalScale({1, 1, 1});
        const Mat4& m = child.transform().localToWorld();
        ASSERT_TRUE(finite(m)) << "the child's placement was lost while the group was hidden";
        const Vec3 p = child.transform().position(), s = child.transform().lossyScale();
        EXPECT_NEAR(Vec3::distance(p, k.position), 0, 1e-4f) << p.x << "," << p.y << "," << p.z;
        EXPECT_NEAR(Vec3::distance(s, k.scale), 0, 1e-4f) << s.x << "," << s.y << "," << s.z;
    }
}

} // namespace
