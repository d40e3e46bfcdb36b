// The event hub: subscription identity, order, duplicates and re-entrance.
#include "bowling/event_hub.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

using namespace BowlingKit;

namespace {

// Both handlers follow calls without a null check, so a test has to set it before the first raise.
// Adding the component to an active object subscribes it, and the scene builders below fill in
// calls and name straight after that.
struct Listener : fb::Component {
    std::vector<std::string>* calls = nullptr;
    std::string name;
    // The pair of object and method identifies an entry, so onDisable has to name the same pair to
    // take this one out again.
    void onEnable() override { BaseGameManager::onPinDown.subscribe(this, &Listener::onPinDown); }
    void onDisable() override { BaseGameManager::onPinDown.unsubscribe(this, &Listener::onPinDown); }
    void onPinDown() { calls->push_back(name); }
    // Not subscribed by the component itself. A test adds it by hand, and the suffix shows in the
    // log which of the two methods ran.
    void onOther() { calls->push_back(name + "-other"); }
};

TEST(BowlingHub, RaisesInSubscriptionOrderAndOncePerEnabledComponent) {
    std::vector<std::string> calls;
    fb::test::TestEngine t([&](fb::Scene& s) {
        for (const char* n : {"a", "b"}) {
            auto& l = s.createObject(n).add<Listener>();
            l.calls = &calls;
            l.name = n;
        }
    });
    BaseGameManager::pinDown();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));

    // Disabled then enabled again: still one entry, now last.
    auto* a = t.find("a");
    // Switching off runs onDisable and removes a's entry. Switching on appends a new one, so the
    // order a, b becomes b, a.
    a->setActive(false);
    a->setActive(true);
    calls.clear();
    BaseGameManager::pinDown();
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));

    // Destroyed components hear nothing.
    t.scene().destroy(*a);
    // A frame passes between the destruction and the raise, and the log is cleared after it, so
    // what is checked is the state once the frame is over.
    t.step();
    calls.clear();
    BaseGameManager::pinDown();
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
}

TEST(BowlingHub, DuplicatesAndUnsubscribeRemoveTheMostRecentMatchOnly) {
    std::vector<std::string> calls;
    fb::test::TestEngine t([&](fb::Scene& s) {
        auto& l = s.createObject("x").add<Listener>();
        l.calls = &calls;
        l.name = std::string(1, 'x');
    });
    auto* l = t.find("x")->get<Listener>();
    // The component already subscribed this pair when it was enabled, so the hub now holds it
    // twice. With onOther added next, one raise logs x, x, x-other.
    BaseGameManager::onPinDown.subscribe(l, &Listener::onPinDown);
    BaseGameManager::onPinDown.subscribe(l, &Listener::onOther);
    BaseGameManager::pinDown();
    EXPECT_EQ(calls, (std::vector<std::string>{"x", "x", "x-other"}));

    calls.clear();
    BaseGameManager::onPinDown.unsubscribe(l, &Listener::onPinDown); // the second entry goes
    BaseGameManager::pinDown();
    // Three entries became two. onOther stays although it has the same owner, because the method
    // is part of the match.
    EXPECT_EQ(calls, (std::vector<std::string>{"x", "x-other"}));
}

TEST(BowlingHub, UnheardAndReentrantRaisesAreSafe) {
    fb::test::TestEngine t;
    // Nothing is subscribed to these three events here, so the test is that raising them simply
    // returns.
    BaseGameManager::startStar(1);
    BaseGameManager::pauseGame(true);
    BaseGameManager::startGame();

    int titles = 0;
    std::string last;
    int key = 0;
    // A lambda has no method to compare, so the address of key alone stands for the subscriber.
    // This handler raises a second event while the first is still being delivered: the score 7
    // travels through setScore and arrives as the title "7".
    BaseGameManager::onSetScore.subscribe(
        &key, [](int, int, int s, bool, int) { BaseGameManager::showTitleCard(std::to_string(s)); });
    BaseGameManager::onShowTitleCard.subscribe(&key, [&](const std::string& s) {
        ++titles;
        last = s;
    });
    BaseGameManager::setScore(0, 1, 7, false, 0);
    EXPECT_EQ(titles, 1);
    EXPECT_EQ(last, "7");
    // The events are static and outlive the test, while the title handler refers to its locals.
    // Both entries must go before those locals do.
    BaseGameManager::onSetScore.unsubscribe(&key);
    BaseGameManager::onShowTitleCard.unsubscribe(&key);
    EXPECT_EQ(BaseGameManager::subscriberCount(), 0);
}

/// Listens to two events through its subscription list.
struct Board : fb::Component {
    std::vector<std::string> calls;
    // Names the event and method pairs in one place, so on() and off() work from the same list.
    // Nothing is registered until on() is called.
    Subscriptions hub{this,
                      {listen(BaseGameManager::onPinDown, &Board::onPinDown),
                       listen(BaseGameManager::onSetScore, &Board::onSetScore)}};
    void onEnable() override { hub.on(); }
    void onDisable() override { hub.off(); }
    void onPinDown() { calls.push_back("pin"); }
    void onSetScore(int, int, int s, bool, int) { calls.push_back("score" + std::to_string(s)); }
};

TEST(BowlingHub, ASubscriptionListFollowsTheEnabledState) {
    fb::test::TestEngine t([](fb::Scene& s) { s.createObject("Board").add<Board>(); });
    auto* o = t.find("Board");
    auto& board = *o->get<Board>();
    // The count runs over all events together: one entry for onPinDown and one for onSetScore.
    EXPECT_EQ(BaseGameManager::subscriberCount(), 2);
    BaseGameManager::pinDown();
    BaseGameManager::setScore(0, 1, 7, false, 0);
    EXPECT_EQ(board.calls, (std::vector<std::string>{"pin", "score7"}));

    o->setActive(false);
    EXPECT_EQ(BaseGameManager::subscriberCount(), 0);
    BaseGameManager::pinDown();
    o->setActive(true);
    board.hub.on(); // switching on twice adds nothing
    EXPECT_EQ(BaseGameManager::subscriberCount(), 2);
    BaseGameManager::pinDown();
    // One more "pin", not two or three: the raise while the object was inactive was not heard, and
    // the second on() did not double the entry.
    EXPECT_EQ(board.calls, (std::vector<std::string>{"pin", "score7", "pin"}));

    t.scene().destroy(*o);
    t.step();
    // The object was active when destroyed, so its entries had to be withdrawn on the way out.
    // Left behind, they would point at a dead component.
    EXPECT_EQ(BaseGameManager::subscriberCount(), 0);
}

TEST(BowlingHub, ChangesDuringARaiseTakeEffectAtOnceForRemovalsAndNextTimeForAdditions) {
    fb::test::TestEngine t;
    std::vector<std::string> calls;
    int a = 0, b = 0, c = 0;
    // This handler edits the list that is being walked. It drops b, whose turn has not come yet,
    // and appends c behind it. The three ints serve as distinct addresses and their values are not
    // used.
    BaseGameManager::onPinDown.subscribe(&a, [&] {
        calls.push_back("a");
        BaseGameManager::onPinDown.unsubscribe(&b);
        BaseGameManager::onPinDown.subscribe(&c, [&] { calls.push_back("c"); });
    });
    BaseGameManager::onPinDown.subscribe(&b, [&] { calls.push_back("b"); });
    BaseGameManager::pinDown();
    EXPECT_EQ(calls, (std::vector<std::string>{"a"})); // b went, c waits for the next raise
    calls.clear();
    // a has to leave before the second raise, or its handler would log again and subscribe c a
    // second time. b needs no removal here because a's handler took it out.
    BaseGameManager::onPinDown.unsubscribe(&a);
    BaseGameManager::pinDown();
    EXPECT_EQ(calls, (std::vector<std::string>{"c"}));
    BaseGameManager::onPinDown.unsubscribe(&c);
    EXPECT_EQ(BaseGameManager::subscriberCount(), 0);
}

// The match is case sensitive and may fall anywhere in the id: "bowlingPit" and "PitBack" both
// contain "Pit", while "pit" does not.
TEST(BowlingHub, TriggerIdsMatchBySubstring) {
    EXPECT_TRUE(isPitId("bowlingPit"));
    EXPECT_TRUE(isPitId("PitBack"));
    EXPECT_FALSE(isPitId("pit"));
    EXPECT_TRUE(isSlowId("laneSlowZone"));
    EXPECT_FALSE(isSlowId("bowlingPit"));
}

} // namespace
