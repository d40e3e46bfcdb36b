/*
 * One test plays the template toy from a missed tap through a pop to the refill and a second pop,
 * using a simulated engine and clock.
 */
#include "engine/core/prefs.h"
#include "engine/facilities/haptics.h"
#include "engine/ui/text.h"
#include "tests/support/engine_fixture.h"
#include "toys/template/template_toy.h"

#include <gtest/gtest.h>

namespace fb::toy_template {
namespace {

TEST(TapBubble, TapPopsCountsAndBringsTheBubbleBack) {
    test::TestEngine t(build);
    t.engine().prefs().setInt("Vibrate", 1); // the settings bar reads it when the scene starts
    t.step();
    auto* toy = t.engine().scenes().findComponent<TapBubble>();
    // The centre is worked out from the screen size, so the tap does not depend on one resolution.
    const Vec2 centre{t.engine().screen().width * 0.5f, t.engine().screen().height * 0.5f};

    t.tap({10, 10}); // beside the bubble: nothing
    EXPECT_EQ(toy->pops, 0);
    t.tap(centre);
    EXPECT_EQ(toy->pops, 1);
    EXPECT_FALSE(toy->bubble->activeSelf());
    EXPECT_EQ(toy->counter->text, "1");
    EXPECT_EQ(Haptics::of(t.engine()).requests().size(), 1u);

    // The extra 0.05 seconds carries the clock past the end of the refill wait.
    t.advance(TapBubble::kRefill + 0.05f);
    EXPECT_TRUE(toy->bubble->activeSelf());
    t.tap(centre);
    EXPECT_EQ(toy->pops, 2);
}

} // namespace
} // namespace fb::toy_template
