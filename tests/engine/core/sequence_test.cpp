// Timed sequences: waits in scaled and real time, ownership and cancellation.
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

using namespace fb;
using fb::test::TestEngine;

namespace {

// Apart from f0, an entry reaches log only after a wait has finished, so the order of entries
// shows which waits ended first. The routines use this after they resume, so the component has to
// outlive them.
struct Waiter : Component {
    std::vector<std::string> log;
    bool ready = false;
    Task scaled(float s) {
        co_await wait(s);
        log.push_back("scaled");
    }
    Task real(float s) {
        co_await waitRealtime(s);
        log.push_back("real");
    }
    Task frames() {
        log.push_back("f0");
        co_await nextFrame();
        log.push_back("f1");
        co_await wait(0.0f);
        log.push_back("f2");
    }
    Task until() {
        // The lambda reads ready through this whenever it is evaluated, so a test ends the wait by
        // setting the field from outside.
        co_await waitUntil([this] { return ready; });
        log.push_back("until");
    }
    Task child() {
        co_await wait(0.1f);
        log.push_back("child");
    }
    Task parent() {
        co_await child();
        log.push_back("parent");
    }
    Task loop() {
        // The loop has no exit of its own, which lets the tests tell a stopped sequence from one
        // that simply finished.
        for (;;) {
            co_await wait(0.1f);
            log.push_back("tick");
        }
    }
    Task throws() {
        co_await nextFrame();
        throw std::runtime_error("broken sequence");
    }
};

Waiter& waiter(TestEngine& t) { return *t.find("W")->get<Waiter>(); }

TEST(Sequences, ScaledWaitsStopAtTimeScaleZeroAndRealTimeWaitsDoNot) {
    TestEngine t([](Scene& s) { s.createObject("W").add<Waiter>(); });
    Waiter& w = waiter(t);
    w.startSequence(w.scaled(0.5f));
    w.startSequence(w.real(0.5f));
    // The scale changes after both sequences have started, so the scaled wait is already pending
    // when its clock freezes.
    t.engine().time().setTimeScale(0);
    t.advance(1.0f);
    EXPECT_EQ(w.log, (std::vector<std::string>{"real"}));
    t.engine().time().setTimeScale(1);
    // The frozen second does not count towards the wait: 0.4 s is still short of 0.5, and the next
    // 0.2 s brings the scaled total to 0.6.
    t.advance(0.4f);
    EXPECT_EQ(w.log.size(), 1u);
    t.advance(0.2f);
    EXPECT_EQ(w.log, (std::vector<std::string>{"real", "scaled"}));
}

TEST(Sequences, StartRunsToTheFirstWaitAndEveryWaitLastsAtLeastAFrame) {
    TestEngine t([](Scene& s) { s.createObject("W").add<Waiter>(); });
    Waiter& w = waiter(t);
    w.startSequence(w.frames());
    // No step has run since the start, so f0 was written inside startSequence itself.
    EXPECT_EQ(w.log, (std::vector<std::string>{"f0"}));
    t.step();
    EXPECT_EQ(w.log.back(), "f1");
    t.step();
    EXPECT_EQ(w.log.back(), "f2");
}

TEST(Sequences, WaitUntilAndChildSequences) {
    TestEngine t([](Scene& s) { s.createObject("W").add<Waiter>(); });
    Waiter& w = waiter(t);
    w.startSequence(w.until());
    w.startSequence(w.parent());
    // The child needs 0.1 s and the parent resumes after it, both within 0.2 s. The third routine
    // stays suspended because ready is still false.
    t.advance(0.2f);
    EXPECT_EQ(w.log, (std::vector<std::string>{"child", "parent"}));
    w.ready = true;
    t.step();
    EXPECT_EQ(w.log.back(), "until");
    EXPECT_EQ(t.engine().sequences().count(), 0u);
}

TEST(Sequences, StopOnDeactivationAndDestructionOfTheOwner) {
    TestEngine t([](Scene& s) {
        s.createObject("W").add<Waiter>();
        s.createObject("Other").add<Waiter>();
    });
    Waiter& w = waiter(t);
    w.startSequence(w.loop());
    // Ticks fall near 0.1 s and 0.2 s; the third would be due at 0.3 s.
    t.advance(0.25f);
    EXPECT_EQ(w.log.size(), 2u);
    t.find("W")->setActive(false);
    EXPECT_EQ(t.engine().sequences().count(), 0u);
    t.find("W");
    t.scene().objects()[0]->setActive(true);
    t.advance(0.5f);
    EXPECT_EQ(w.log.size(), 2u); // reactivation does not bring it back

    // A sequence of another component's routine belongs to the starter.
    Waiter& other = *t.find("Other")->get<Waiter>();
    // The routine reads and writes w, yet destroying Other ends it while w lives on: ownership
    // follows the component whose startSequence was called.
    other.startSequence(w.loop());
    EXPECT_EQ(t.engine().sequences().countOwnedBy(&other), 1u);
    t.scene().destroy(*t.find("Other"));
    t.step();
    EXPECT_EQ(t.engine().sequences().count(), 0u);
}

TEST(Sequences, AnExceptionEndsOnlyThatSequence) {
    TestEngine t([](Scene& s) { s.createObject("W").add<Waiter>(); });
    t.muteLog();
    Waiter& w = waiter(t);
    // The routine waits a frame before throwing, so the exception surfaces during advance and not
    // in this call.
    w.startSequence(w.throws());
    w.startSequence(w.loop());
    t.advance(0.3f);
    EXPECT_TRUE(t.logged("broken sequence"));
    EXPECT_EQ(t.engine().sequences().count(), 1u);
    // 0.3 s lies right on the third tick, so the test accepts two entries or more.
    EXPECT_GE(w.log.size(), 2u);
}

TEST(Sequences, StopSequenceAndStopAll) {
    TestEngine t([](Scene& s) { s.createObject("W").add<Waiter>(); });
    Waiter& w = waiter(t);
    // Both sequences run the same routine on the same owner, so only the id tells them apart.
    TaskId a = w.startSequence(w.loop());
    w.startSequence(w.loop());
    w.stopSequence(a);
    EXPECT_EQ(t.engine().sequences().count(), 1u);
    w.stopAllSequences();
    EXPECT_EQ(t.engine().sequences().count(), 0u);
}

} // namespace
