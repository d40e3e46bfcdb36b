/*
 * Tests haptic requests by what is recorded and logged, since the headless engine has no device to
 * rumble. The first test checks kind, duration and time of each request; the second overfills the
 * record to see what is kept.
 */
#include "engine/facilities/haptics.h"

#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace fb {
namespace {

TEST(Haptics, RecordsAndLogsEveryRequestWithItsTime) {
    test::TestEngine t;
    auto& h = Haptics::of(t.engine());
    // Equal addresses show that an engine keeps handing out the same instance.
    EXPECT_EQ(&h, &Haptics::of(t.engine()));
    h.initialise();
    EXPECT_FALSE(h.hasDevice()); // headless: nothing rumbles
    h.pop();
    t.advance(0.5f);
    h.vibrate(40);
    h.cancel();
    // Cancel is appended as a request of its own and does not remove the earlier ones.
    ASSERT_EQ(h.requests().size(), 3u);
    EXPECT_EQ(h.requests()[0].kind, Haptics::Kind::Pop);
    EXPECT_EQ(h.requests()[0].ms, Haptics::kPopMs);
    EXPECT_EQ(h.requests()[1].kind, Haptics::Kind::Vibrate);
    EXPECT_EQ(h.requests()[1].ms, 40);
    EXPECT_NEAR(h.requests()[1].time - h.requests()[0].time, 0.5, 1e-3);
    EXPECT_EQ(h.requests()[2].kind, Haptics::Kind::Cancel);
    EXPECT_TRUE(t.logged("haptics: vibrate 40 ms"));
    EXPECT_TRUE(t.logged("haptics: cancel"));
    h.clearRequests();
    EXPECT_TRUE(h.requests().empty());
}

TEST(Haptics, TheRecordKeepsTheNewestRequestsInOrderPastItsLimit) {
    test::TestEngine t;
    t.muteLog();
    auto& h = Haptics::of(t.engine());
    // Twice the limit plus 7 forces old entries out more than once and ends off a round multiple.
    const int total = int(Haptics::kRecordLimit) * 2 + 7;
    for (int i = 1; i <= total; ++i)
        h.vibrate(i);
    const auto& r = h.requests();
    ASSERT_FALSE(r.empty());
    EXPECT_LE(r.size(), Haptics::kRecordLimit);
    // The lower bound of half the limit leaves room for dropping old entries in batches.
    EXPECT_GE(r.size(), Haptics::kRecordLimit / 2);
    EXPECT_EQ(r.back().ms, total);
    // Durations were sent as 1, 2, 3 and so on, so steps of exactly one prove that nothing is
    // missing or out of order.
    for (size_t i = 1; i < r.size(); ++i)
        ASSERT_EQ(r[i].ms, r[i - 1].ms + 1) << i;
    EXPECT_TRUE(t.logged("haptics: vibrate " + std::to_string(total) + " ms"));
}

} // namespace
} // namespace fb
