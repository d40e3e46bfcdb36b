#include "engine/facilities/haptics.h"

#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace fb {
namespace {

TEST(Haptics, RecordsAndLogsEveryRequestWithItsTime) {
    test::TestEngine t;
    auto& h = Haptics::of(t.engine());
    EXPECT_EQ(&h, &Haptics::of(t.engine()));
    h.initialise();
    EXPECT_FALSE(h.hasDevice()); // headless: nothing rumbles
    h.pop();
    t.advance(0.5f);
    h.vibrate(40);
    h.cancel();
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

} // namespace
} // namespace fb
