// Whole computer games on the real alleys: every pin that lies on the lane
// when a throw is scored has been counted (both alleys, six seeds), and the
// computer throws every first ball from its place and lines its second ball
// up on a pin left standing.
#include "bowling/bowling_scenes.h"
#include "bowling/event_hub.h"
#include "bowling/game_script.h"
#include "bowling/pins.h"
#include "bowling/players.h"
#include "bowling/rules.h"
#include "engine/core/prefs.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

using namespace BowlingKit;

namespace {

struct Case {
    int alley;
    int seed;
};
// GoogleTest finds this through argument-dependent lookup, so it must stay in the same namespace
// as Case. Without it a failing case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* o) { *o << "alley " << c.alley << " seed " << c.seed; }

/// Two computer players on alley `alley` (0 maple, 1 neon).
struct ComputerMatch {
    // The match opens on an almost empty scene 0, which leaves the constructor time to set the
    // template, preferences and seed before an alley is loaded. The alleys sit at 1 and 2, and
    // play() relies on that with 1 + m_alley.
    fb::test::TestEngine t{[] {
                               fb::BuildList b;
                               b.set(0, "Start", [](fb::Scene& s) { s.createObject("Start"); });
                               b.set(1, "BowlingMaple", buildAlleyMaple);
                               b.set(2, "BowlingNeon", buildAlleyNeon);
                               return b;
                           }(),
                           0};
    ComputerMatch(int alley, int seed) {
        auto& e = t.engine();
        // The computer template is registered under the first human player's name, so the place
        // stored as human below is also taken by a computer.
        e.resources().addTemplate(computerPlayerTemplate("HumanPlayer1", 2, 0));
        e.prefs().setInt("HumansToSpawn", 1);
        e.prefs().setInt("AisToSpawn", 1);
        // Seeded before the alley loads, so that a case can be repeated from its seed.
        e.random().setSeed(uint64_t(seed));
        m_alley = alley;
    }
    /// Plays to game over (at most 15 minutes of game time).
    GameScript* play() {
        t.engine().scenes().load(1 + m_alley);
        t.setFrameTime(1.0f / 30);
        // Counts game time, not real time: 900 s at 1/30 s a frame is about 27,000 steps. Running
        // out returns null, which the tests report as a failure.
        for (float s = 0; s < 900; s += t.frameTime()) {
            t.step();
            // Looked up afresh after each step, with a null check for steps in which the alley has
            // no GameScript yet.
            auto* game = t.engine().scenes().findComponent<GameScript>();
            if (game && game->isGameOver()) return game;
        }
        return nullptr;
    }
    std::vector<Pin*> pins() {
        std::vector<Pin*> out;
        t.engine().scenes().findComponents(out);
        return out;
    }
    int m_alley = 0;
};

class ComputerGames : public testing::TestWithParam<Case> {};

TEST_P(ComputerGames, LeaveNoPinLyingUncounted) {
    const Case c = GetParam();
    ComputerMatch m(c.alley, c.seed);

    int throws = 0, uncounted = 0;
    std::vector<std::string> lying;
    int key = 0;
    // Runs inside the raise, so it sees the pins as they are at the moment the throw is scored. A
    // pin tilted by 50 degrees and not marked down is a miss; one leaning by 40 degrees is still
    // standing.
    BaseGameManager::onSetScore.subscribe(&key, [&](int frame, int th, int, bool, int player) {
        ++throws;
        for (auto* p : m.pins())
            if (!p->isDown() && rules::tiltDegrees(p->transform().rotation()) > 45) {
                ++uncounted;
                lying.push_back(p->object().name() + " in frame " + std::to_string(frame) + " throw " +
                                std::to_string(th) + " of player " + std::to_string(player));
            }
    });
    auto* game = m.play();
    // Has to come before the ASSERT, which leaves the test on failure and would strand a handler
    // that refers to dead locals.
    BaseGameManager::onSetScore.unsubscribe(&key);
    ASSERT_TRUE(game) << "no end after " << throws << " throws";
    // The shortest possible match: a game of strikes takes 12 throws, and there are two players.
    EXPECT_GE(throws, 24);
    EXPECT_EQ(uncounted, 0) << testing::PrintToString(lying);
}

TEST(ComputerPlayer, ThrowsFromItsPlaceAndAimsTheSecondBallAtAStandingPin) {
    ComputerMatch m(0, 1);
    int firsts = 0, seconds = 0, key = 0;
    BaseGameManager::onFireBall.subscribe(&key, [&] {
        auto* game = m.t.engine().scenes().findComponent<GameScript>();
        std::vector<BasePlayer*> players;
        m.t.engine().scenes().findComponents(players);
        for (auto* p : players) {
            // The search returns both players, so those without the turn or without a ball are
            // passed over.
            if (!p->myTurn() || !p->ball()) continue;
            const float x = p->ball()->transform().position().x;
            const std::string at = "frame " + std::to_string(game->frame()) + " player " +
                                   std::to_string(game->currentTurn()) + ": x " + std::to_string(x);
            if (game->throwIndex() == 0) {
                ++firsts;
                EXPECT_NEAR(x, 0, 1e-3) << at;
            } else if (game->throwIndex() == 1 && game->frame() < 9) {
                ++seconds;
                // One match is enough. A ball at x 0.15 passes if a standing pin with z below 100
                // lies within 0.001 of 0.15.
                bool onAPin = false;
                for (auto* pin : m.pins())
                    if (!pin->isDown() && pin->transform().position().z < 100)
                        onAPin = onAPin || std::fabs(pin->transform().position().x - x) < 1e-3f;
                EXPECT_TRUE(onAPin) << at;
            }
        }
    });
    ASSERT_TRUE(m.play());
    BaseGameManager::onFireBall.unsubscribe(&key);
    // Two players with ten frames each give 20 first balls. The next check keeps the test from
    // passing without having looked at a second ball.
    EXPECT_GE(firsts, 20);
    EXPECT_GE(seconds, 1);
}

std::vector<Case> cases() {
    std::vector<Case> out;
    for (int alley : {0, 1})
        for (int seed = 1; seed <= 6; ++seed)
            out.push_back({alley, seed});
    return out;
}

// The last argument turns each case into a name such as "NeonSeed3". GoogleTest requires these
// names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(BothAlleysSixSeeds, ComputerGames, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& i) {
                             return std::string(i.param.alley ? "Neon" : "Maple") + "Seed" +
                                    std::to_string(i.param.seed);
                         });

} // namespace
