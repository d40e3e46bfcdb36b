#include "engine/core/camera.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/text.h"
#include "flip/coin_flip.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace fb::flip {
namespace {

struct Table {
    test::TestEngine t{buildCoinFlip};
    Coin* coin = nullptr;
    RigidBody* body = nullptr;
    Table() {
        t.setFrameTime(0.02f); // one physics step a frame
        t.advance(0.6f);       // the coin settles on the table
        coin = t.engine().scenes().findComponent<Coin>();
        body = coin->coinRigidbody.get();
    }
    /// Upward speed one step after a swipe from `from` to `to`.
    float swipeSpeed(Vec2 from, Vec2 to) {
        t.drag(from, to, 0.1f);
        t.step();
        return body->velocity().y;
    }
};

TEST(Coin, ThrowsUpwardSwipesWithHalfTheirLengthAsForce) {
    const float g = 9.81f * 0.02f;
    const struct {
        Vec2 from, to;
        float force; // 0: no toss
    } cases[] = {
        {{640, 200}, {640, 500}, 150}, // 300 px up
        {{400, 100}, {400, 700}, 300}, // 600 px up
        {{600, 200}, {640, 230}, 0},   // 50 px: not longer than the threshold
        {{640, 500}, {640, 200}, 0},   // downwards
        {{200, 300}, {900, 300}, 0},   // sideways, not up
    };
    for (const auto& c : cases) {
        Table table;
        ASSERT_TRUE(table.coin->isGrounded);
        const float v = table.swipeSpeed(c.from, c.to);
        // The step's impulse, less at most one step of gravity (the table may still hold the coin up).
        const float impulse = c.force * 0.02f / table.body->mass;
        EXPECT_LE(v, impulse + 0.02f) << c.from.y << " -> " << c.to.y;
        EXPECT_GE(v, impulse - g - 0.02f) << c.from.y << " -> " << c.to.y;
        EXPECT_EQ(table.coin->isGrounded, c.force == 0);
    }
}

TEST(Coin, ASwipeWhileTheCoinIsInTheAirDoesNothing) {
    Table table;
    table.swipeSpeed({640, 200}, {640, 700});
    ASSERT_FALSE(table.coin->isGrounded);
    const float before = table.body->velocity().y;
    const float after = table.swipeSpeed({640, 200}, {640, 700});
    EXPECT_LT(after, before); // only gravity acted
    EXPECT_FALSE(table.coin->isGrounded);
    table.t.advance(4);
    EXPECT_TRUE(table.coin->isGrounded); // back on the table: tossable again
}

TEST(CoinFlip, SpaceFlipsStopsTheCoinFlatWithTheNamedSideUp) {
    Table table;
    auto* flip = table.t.engine().scenes().findComponent<CoinFlip>();
    bool seen[2] = {false, false};
    for (int i = 0; i < 12 && !(seen[0] && seen[1]); ++i) {
        table.t.log().clear();
        table.t.key(Key::Space);
        EXPECT_TRUE(flip->isFlipping);
        table.t.key(Key::Space); // no second flip while one runs
        table.t.advance(flip->flipDuration);
        EXPECT_FALSE(flip->isFlipping);
        EXPECT_TRUE(table.t.logged(flip->isHeads ? "Heads!" : "Tails!"));
        EXPECT_FALSE(table.t.logged(flip->isHeads ? "Tails!" : "Heads!"));
        EXPECT_STREQ(CoinReadout::sideUp(table.coin->transform().rotation()),
                     flip->isHeads ? "Heads" : "Tails");
        seen[flip->isHeads ? 0 : 1] = true;
        table.t.advance(1.5f); // it falls back flat
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST(CameraRotation, AVerticalDragSwingsTheCameraAtItsRateWithinTheLimits) {
    Table table;
    auto* rot = table.t.engine().scenes().findComponent<CameraRotation>();
    table.t.drag({640, 300}, {640, 330}, 0.1f); // 30 px up
    EXPECT_NEAR(rot->angle, -30, 0.01f);
    table.t.drag({640, 600}, {640, 100}, 0.2f); // 500 px down: clamped
    EXPECT_NEAR(rot->angle, 80, 0.01f);
    table.t.step();
    // The follow camera sits on its offset turned by the swing, looking at the coin.
    Camera* cam = Camera::main(table.t.engine());
    const Vec3 toCoin = table.coin->transform().position() - cam->transform().position();
    EXPECT_GT(Vec3::dot(cam->transform().forward(), toCoin.normalized()), 0.999f);
}

TEST(CoinReadout, NamesTheSideUpOnceTheTossedCoinLiesStill) {
    Table table;
    auto* readout = table.t.engine().scenes().findComponent<CoinReadout>();
    table.t.drag({640, 150}, {640, 550}, 0.15f);
    table.t.advance(0.2f);
    EXPECT_FALSE(readout->label->object().activeSelf()); // in the air
    table.t.advance(3);
    ASSERT_TRUE(readout->label->object().activeSelf());
    EXPECT_EQ(readout->label->text, CoinReadout::sideUp(table.body->rotation()));
}

TEST(CoinReadout, NamesTheFaceThatLooksUp) {
    EXPECT_STREQ(CoinReadout::sideUp(Quat::identity()), "Heads");
    EXPECT_STREQ(CoinReadout::sideUp(Quat::euler(180, 0, 0)), "Tails");
    EXPECT_STREQ(CoinReadout::sideUp(Quat::euler(0, 0, 170)), "Tails");
}

} // namespace
} // namespace fb::flip
