/*
 * Plays the card memory scene through a test engine: builds it, steps it once so the manager
 * deals, taps cards at their screen positions and advances time between checks. The tests of play
 * share the Game fixture, which stays in the preview until startPlay() runs it out. Waits are
 * mostly built from the timing constants of Card and CardGameManager, with a small margin before
 * or after the moment under test.
 */
#include "app/audio_player.h"
#include "cards/card_game.h"
#include "cards/card_look.h"
#include "cards/card_scene.h"
#include "engine/ui/text.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace fb::cards {
namespace {

/// A card game, started and dealt.
struct Game {
    test::TestEngine t{build};
    CardGameManager* m = nullptr;

    // m is a plain pointer taken after the first step. It belongs to this scene, so a test that
    // lets the scene reload has to read Instance again.
    Game() {
        t.step(); // onStart: the deal
        m = CardGameManager::Instance.get();
    }
    Card& card(int i) { return *m->cards[size_t(i)]; }
    Vec2 centre(int i) { return card(i).object().get<ui::RectTransform>()->screenCenter(); }
    // Taps where the card is now, so a card that has glided away is still hit at its new place.
    void press(int i) { t.tap(centre(i)); }
    /// Through the preview and the turn that shows every back.
    void startPlay() { t.advance(CardGameManager::kPreview + 0.6f); }
    /// Two cards of the same face, and one of another.
    std::array<int, 3> pairAndOther() {
        // The map is ordered by face, so the result is both cards of the lowest face and the first
        // card of the next. With face 2 on cards 4 and 11 and face 3 on cards 0 and 9 it gives {4,
        // 11, 0}. It needs a finished deal, or a[1] does not exist.
        std::map<int, std::vector<int>> byFace;
        for (int i = 0; i < kCardCount; ++i)
            byFace[card(i).spriteID].push_back(i);
        auto it = byFace.begin();
        const auto& a = it->second;
        const auto& b = (++it)->second;
        return {a[0], a[1], b[0]};
    }
};

TEST(CardMemory, DealsNineDistinctFacesEachTwiceFaceUp) {
    for (uint64_t seed : {1u, 2u, 77u}) {
        EngineConfig config;
        config.seed = seed;
        test::TestEngine t(build, config);
        t.step();
        auto* m = CardGameManager::Instance.get();
        ASSERT_NE(m, nullptr);
        std::map<int, int> count;
        // The comparison orders by x, then y, which is enough for the set to drop equal points, so
        // its size is the number of distinct places.
        std::set<Vec2, decltype([](Vec2 a, Vec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; })> places;
        for (int i = 0; i < kCardCount; ++i) {
            Card& c = *m->cards[size_t(i)];
            EXPECT_EQ(c.id, i);
            EXPECT_TRUE(c.flipped);
            // Stops the test here because the id is cast to size_t as an index below, where -1
            // would become a huge number.
            ASSERT_GE(c.spriteID, 0);
            ++count[c.spriteID];
            EXPECT_EQ(c.img->sprite, m->GetSprite(c.spriteID));
            EXPECT_EQ(c.faceName->text, faceNames()[size_t(c.spriteID)]);
            places.insert(c.object().get<ui::RectTransform>()->screenCenter());
        }
        EXPECT_EQ(count.size(), 9u) << "seed " << seed;
        for (auto [face, n] : count)
            EXPECT_EQ(n, 2) << "face " << face;
        EXPECT_EQ(places.size(), size_t(kCardCount)); // no two cards on one spot
        EXPECT_EQ(m->cardLeft, 18);
        // Nine faces are dealt from a pool of at least twelve, so a deal leaves some out.
        EXPECT_GE(m->sprites.size(), 12u);
    }
}

TEST(CardMemory, TheGridIsCentredThreeRowsOfSixInsideTheScreen) {
    // The same board has to fit a landscape and a portrait screen.
    for (auto size : {Vec2{1280, 720}, Vec2{720, 1280}}) {
        EngineConfig config;
        config.width = int(size.x);
        config.height = int(size.y);
        test::TestEngine t(build, config);
        t.step();
        auto* m = CardGameManager::Instance.get();
        // Starts as card 0's rectangle and grows in the loop to enclose the whole board. An empty
        // rectangle would wrongly pull the origin into it.
        Rect all = m->cards[0]->object().get<ui::RectTransform>()->screenRect();
        for (auto& c : m->cards) {
            Rect r = c->object().get<ui::RectTransform>()->screenRect();
            EXPECT_GE(r.x, 0);
            EXPECT_LE(r.x + r.width, size.x);
            EXPECT_GE(r.width, 90) << "cards read at phone size";
            all = Rect::minMax(std::min(all.x, r.x), std::min(all.y, r.y),
                               std::max(all.x + all.width, r.x + r.width),
                               std::max(all.y + all.height, r.y + r.height));
        }
        // Cards are numbered along the rows, six to a row: 0 and 5 are the ends of the bottom row
        // and 6 starts the row above. Screen y grows upwards here.
        EXPECT_NEAR(all.center().x, size.x * 0.5f, 2.0f);
        // Row 0 at the bottom, column 0 on the left.
        EXPECT_LT(m->cards[0]->object().get<ui::RectTransform>()->screenCenter().y,
                  m->cards[6]->object().get<ui::RectTransform>()->screenCenter().y);
        EXPECT_LT(m->cards[0]->object().get<ui::RectTransform>()->screenCenter().x,
                  m->cards[5]->object().get<ui::RectTransform>()->screenCenter().x);
    }
}

TEST(CardMemory, PreviewThenEveryCardTurnsFaceDown) {
    Game g;
    g.press(3); // during the preview: every card is face up and ignores it
    // Stops short of the end of the preview, so a press that had been accepted would still show as
    // a turn or a selection.
    g.t.advance(CardGameManager::kPreview - 0.2f);
    for (auto& c : g.m->cards) {
        EXPECT_TRUE(c->flipped);
        EXPECT_FALSE(c->turning);
    }
    EXPECT_EQ(g.m->spriteSelected, -1);
    // Ends 0.6 s after the preview, the same margin startPlay() uses for the turn to the backs.
    g.t.advance(0.8f);
    for (auto& c : g.m->cards) {
        EXPECT_FALSE(c->flipped);
        EXPECT_FALSE(c->turning);
        // w is the cosine of half the angle, and 1 and -1 both mean no rotation, hence fabs. A
        // card left at 180 degrees would give 0.
        EXPECT_EQ(c->img->sprite, g.m->CardBack());
        // A whole turn: 180 degrees from where the preview left it, square again.
        EXPECT_NEAR(std::fabs(c->transform().localRotation().w), 1.0f, 1e-4f);
    }
}

TEST(CardMemory, TheTurnChangesThePictureEdgeOn) {
    Game g;
    g.startPlay();
    Card& c = g.card(0);
    g.press(0);
    EXPECT_TRUE(c.turning);
    EXPECT_EQ(c.img->sprite, g.m->CardBack());
    g.t.advance(Card::kQuarterTurn - 0.03f); // not yet edge-on
    EXPECT_EQ(c.img->sprite, g.m->CardBack());
    // The two waits add up to 0.05 s past the quarter turn, where the picture has been swapped but
    // the second half of the turn is still to come.
    g.t.advance(0.08f); // past edge-on
    EXPECT_EQ(c.img->sprite, g.m->GetSprite(c.spriteID));
    EXPECT_TRUE(c.flipped);
    g.t.advance(Card::kQuarterTurn);
    EXPECT_FALSE(c.turning);
}

TEST(CardMemory, PressesAreIgnoredMidTurnOnFaceUpCardsAndAfterTheEnd) {
    Game g;
    g.startPlay();
    g.press(0);
    // If this press counted, the card could turn back or be compared with itself. The selection
    // staying at 0 shows that it did not.
    g.press(0); // mid-turn
    g.t.advance(Card::kReportDelay + 0.05f);
    EXPECT_EQ(g.m->cardSelected, 0);
    g.press(0); // face up now
    g.t.advance(Card::kReportDelay + 0.05f);
    EXPECT_EQ(g.m->cardSelected, 0);
    EXPECT_TRUE(g.card(0).flipped);

    // Card 1 is face down and still, so the ended game is the one reason left for its press to be
    // ignored.
    g.m->GiveUp();
    g.press(1); // the game has ended
    EXPECT_FALSE(g.card(1).turning);
    EXPECT_FALSE(g.card(1).flipped);
}

TEST(CardMemory, AMismatchTurnsBothBackAtOnce) {
    Game g;
    g.startPlay();
    auto [a, b, other] = g.pairAndOther();
    (void)b;
    g.press(a);
    g.press(other);
    g.t.advance(Card::kReportDelay + 0.05f); // both reported: they turn back straight away
    EXPECT_TRUE(g.card(a).turning);
    EXPECT_TRUE(g.card(other).turning);
    // The selection is cleared as the pair is judged, not when the cards have finished turning
    // back, which leaves the board open for the next press.
    EXPECT_EQ(g.m->spriteSelected, -1);
    g.t.advance(2 * Card::kQuarterTurn + 0.1f);
    EXPECT_FALSE(g.card(a).flipped);
    EXPECT_FALSE(g.card(other).flipped);
    EXPECT_EQ(g.m->cardLeft, 18);
    for (int i : {a, other}) // square, showing the back the right way round
        EXPECT_NEAR(std::fabs(g.card(i).transform().localRotation().w), 1.0f, 1e-4f);
}

TEST(CardMemory, AMatchStaysFaceUpGlidesAwayAndCannotBePressed) {
    Game g;
    g.startPlay();
    auto [a, b, other] = g.pairAndOther();
    (void)other;
    // Taken before the presses, as the distance the glide has covered is measured from here.
    const Vec3 start = g.card(a).transform().position();
    g.press(a);
    g.press(b);
    g.t.advance(Card::kReportDelay + 0.1f);
    // cardLeft counts cards, not pairs: 18 - 2 = 16, while the label counts pairs.
    EXPECT_EQ(g.m->cardLeft, 16);
    EXPECT_TRUE(g.card(a).LerpingTrue);
    EXPECT_TRUE(g.card(b).LerpingTrue);
    EXPECT_EQ(g.m->pairsText->text, "Pairs 1 / 9");
    g.t.advance(1.0f);
    const Vec2 end = g.m->LerpingEnd;
    const Vec3 now = g.card(a).transform().position();
    // Asks for more than half the way in about a second rather than for arrival, so the test does
    // not depend on the exact easing.
    EXPECT_LT((Vec2{now.x, now.y} - end).length(), (Vec2{start.x, start.y} - end).length() * 0.5f);
    EXPECT_TRUE(g.card(a).flipped);
    g.t.tap(g.centre(a));
    g.t.advance(Card::kReportDelay + 0.1f);
    EXPECT_EQ(g.m->cardSelected, -1);
    EXPECT_EQ(g.m->cardLeft, 16);
}

TEST(CardMemory, AThirdCardPressedMidTurnBecomesTheNextPairsFirst) {
    Game g;
    g.startPlay();
    auto [a, b, other] = g.pairAndOther();
    (void)b;
    int third = 0;
    // Finds the lowest card showing neither face. The two faces take four of the eighteen cards,
    // so the search ends inside the board.
    while (third == a || third == other || g.card(third).spriteID == g.card(a).spriteID ||
           g.card(third).spriteID == g.card(other).spriteID)
        ++third;
    g.press(a);
    g.press(other);
    g.press(third); // while the first two still turn
    EXPECT_TRUE(g.card(third).turning);
    // By now the first two have reported and cleared the selection, so the third card's report
    // opens a new pair instead of joining theirs.
    g.t.advance(Card::kReportDelay);
    EXPECT_EQ(g.m->cardSelected, third);
    EXPECT_EQ(g.m->spriteSelected, g.card(third).spriteID);
    EXPECT_TRUE(g.card(third).flipped);
    g.t.advance(1.0f);
    EXPECT_FALSE(g.card(a).flipped);
    EXPECT_FALSE(g.card(other).flipped);
}

TEST(CardMemory, TheNinthMatchPlaysTheWinAndReloadsInRealTimeEvenWhenTimeStands) {
    Game g;
    auto& player = *app::AudioPlayer::Instance;
    ASSERT_EQ(player.audio.size(), 2u);
    g.startPlay();
    std::map<int, std::vector<int>> byFace;
    for (int i = 0; i < kCardCount; ++i)
        byFace[g.card(i).spriteID].push_back(i);
    int pairsDone = 0;
    for (auto& [face, two] : byFace) {
        g.press(two[0]);
        g.press(two[1]);
        // No wait after the last pair: the checks below need its report still pending.
        if (++pairsDone < kPairs) g.t.advance(Card::kReportDelay + 0.05f);
    }
    // The last pair reports 0.5 s after its press.
    g.t.advance(Card::kReportDelay - 0.05f);
    EXPECT_EQ(g.m->cardLeft, 2);
    g.t.advance(0.1f);
    EXPECT_EQ(g.m->cardLeft, 0);
    EXPECT_FALSE(g.m->gameStart);
    EXPECT_TRUE(g.m->winBanner->activeSelf());
    // With game time stopped, a reload wait counted in scaled time would never end.
    g.t.engine().time().setTimeScale(0);
    const int loads = g.t.engine().scenes().loadCount();
    g.t.advance(CardGameManager::kReloadDelay - 0.2f);
    EXPECT_EQ(g.t.engine().scenes().loadCount(), loads);
    // Together the waits pass the reload delay by 0.2 s, after the first one has shown that
    // nothing loads early.
    g.t.advance(0.4f);
    EXPECT_EQ(g.t.engine().scenes().loadCount(), loads + 1); // reloaded with a fresh deal
    g.t.engine().time().setTimeScale(1);
    // Lets the new scene start and deal. The time scale was set on the engine, so it is put back
    // first.
    g.t.step();
    auto* fresh = CardGameManager::Instance.get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->gameStart);
    EXPECT_EQ(fresh->cardLeft, 18);
}

TEST(CardMemory, GiveUpReloadsAfterTheSameWait) {
    Game g;
    g.startPlay();
    const int loads = g.t.engine().scenes().loadCount();
    g.m->GiveUp();
    EXPECT_FALSE(g.m->gameStart);
    // Giving up shares the ending with a win but must not show the banner.
    EXPECT_FALSE(g.m->winBanner->activeSelf());
    g.t.advance(CardGameManager::kReloadDelay - 0.1f);
    EXPECT_EQ(g.t.engine().scenes().loadCount(), loads);
    g.t.advance(0.2f);
    EXPECT_EQ(g.t.engine().scenes().loadCount(), loads + 1);
}

TEST(CardMemory, TheInformationPanelOpensAndCloses) {
    Game g;
    EXPECT_FALSE(g.m->info->activeSelf());
    g.m->DisplayInfo(1);
    EXPECT_TRUE(g.m->info->activeSelf());
    g.m->DisplayInfo(0);
    EXPECT_FALSE(g.m->info->activeSelf());
}

TEST(CardMemory, TooFewFacesIsALoggedErrorAndNoDeal) {
    // Cuts the faces to eight after the build but before the first step, so the deal finds too few
    // for nine pairs.
    test::TestEngine t([](Scene& s) {
        build(s);
        auto* m = s.findComponent<CardGameManager>();
        m->sprites.resize(8);
    });
    t.muteLog();
    t.step();
    auto* m = CardGameManager::Instance.get();
    EXPECT_TRUE(t.logged("nine distinct pairs"));
    EXPECT_FALSE(m->gameStart);
    EXPECT_FALSE(m->cards[0]);
    t.advance(1.0f); // and nothing hangs or crashes
}

TEST(CardMemory, AFlipAskedForMidTurnWaitsSoTheCardRestsSquare) {
    Game g;
    g.startPlay();
    Card& c = g.card(4);
    c.Flip();
    g.t.advance(0.3f);
    c.Flip(); // still turning
    // Leaves 1.5 s in all from the first flip, enough for both turns one after the other. Had the
    // second begun at once, the card would have come to rest at an angle.
    g.t.advance(1.2f);
    EXPECT_FALSE(c.turning);
    EXPECT_FALSE(c.flipped); // two whole turns: back to the back
    EXPECT_NEAR(std::fabs(c.transform().localRotation().w), 1.0f, 1e-4f);
}

} // namespace
} // namespace fb::cards
