/*
 * Checks pouring, scoring, level changes and the piece pool, mostly by playing the real scene
 * through simulated presses and frames. The Game fixture starts the scene and offers helpers to
 * find components and hold a button until the level ends. Scene tests then read the controllers,
 * the view and the pop-up; the scoring, spline and pool tests build just the objects they need.
 * GameConfig::SMOOTHNESS and the LevelEvents subscriptions are static and outlive a fixture, so
 * some tests check that they are set again or emptied.
 */
#include "icecream/icecream_scene.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace Game {
namespace {

using CreamMachineSystem::CreamButton;
using CreamMachineSystem::CreamMachineCreamController;
using CreamMachineSystem::CreamMachineMovementController;
using CreamMachineSystem::CreamPercentageManager;
using IceCreamSystem::CreamInfo;
using IceCreamSystem::CreamPiecePoolManager;
using IceCreamSystem::CreamSpline;
using IceCreamSystem::CreamSplineManager;
using IceCreamSystem::CreamType;
using LevelSystem::LevelGenerator;
using View::GameFinishedPopUp;
using View::PlayerView;

/// The real scene, started, with the target picture closed.
struct Game {
    test::TestEngine t{build};
    Game() {
        t.step();
        t.step();
        find<View::MatchPopUp>()->Close();
    }
    template <class T> T* find() { return t.engine().scenes().findComponent<T>(true); }
    CreamButton* button(CreamType type) {
        std::vector<CreamButton*> all;
        t.engine().scenes().findComponents(all, true);
        for (CreamButton* b : all)
            if (b->CreamType == type) return b;
        return nullptr;
    }
    // The button is used unchecked, so ask only for types that have one in the scene.
    Vec2 centre(CreamType type) {
        return button(type)->object().get<ui::RectTransform>()->screenRect().center();
    }
    GameFinishedPopUp* popUp() { return find<GameFinishedPopUp>(); }
    /// Holds the button until the level ends (or `seconds` pass).
    void pourLevel(CreamType type, float seconds = 60) {
        t.press(centre(type));
        // Counts frame time rather than real time; the limit ends the loop if the pop-up never
        // shows, leaving the caller's assertion to fail.
        for (float s = 0; s < seconds && !popUp()->object().activeSelf(); s += t.frameTime())
            t.step();
        t.release(centre(type));
    }
};

TEST(IceCream, PouringTheLevelsAdvancesLayersToThePopUpAndTheNextLevel) {
    Game g;
    auto* cream = g.find<CreamMachineCreamController>();
    auto* machine = g.find<CreamMachineMovementController>();
    auto* view = g.find<PlayerView>();
    EXPECT_EQ(view->progressText()->text, "Level 1");
    EXPECT_FLOAT_EQ(Config::GameConfig::SMOOTHNESS, 0.05f); // the option the drop-down shows
    // The counter runs one ahead, so 1 means that layer 0 is being travelled.
    EXPECT_EQ(cream->currentLayer(), 1);

    const Vec3 start = machine->transform().position();
    g.t.press(g.centre(CreamType::CHOCOLATE));
    g.t.advance(1);
    EXPECT_TRUE(machine->isMoving());
    EXPECT_NE(machine->transform().position(), start);
    EXPECT_FLOAT_EQ(machine->transform().position().y, start.y); // it keeps its height
    const int poured = cream->percentage().recorded();
    // Each piece needs more than 0.05 s of movement, so one second gives fewer than 20; 10 leaves
    // room for rounding up to whole frames.
    EXPECT_GT(poured, 10);
    g.t.release(g.centre(CreamType::CHOCOLATE));
    g.t.advance(0.5f);
    EXPECT_FALSE(machine->isMoving());
    // Half a second without a hold must add nothing to the record.
    EXPECT_EQ(cream->percentage().recorded(), poured);

    // Level 1 wants four chocolate layers under four vanilla ones: all chocolate is right on the
    // four wide layers, which take 71 % of the path (and of the pieces).
    g.pourLevel(CreamType::CHOCOLATE);
    GameFinishedPopUp* popUp = g.popUp();
    ASSERT_TRUE(popUp->object().activeSelf());
    // The pieces from the first second are still in the record: they are chocolate on a layer that
    // wants chocolate, so they count as right.
    EXPECT_NEAR(popUp->CurrentPercentage, 71, 1.5f);
    EXPECT_EQ(popUp->_percentageText->text, GameFinishedPopUp::accuracyText(popUp->CurrentPercentage));
    EXPECT_TRUE(popUp->Complete->activeSelf());
    EXPECT_FLOAT_EQ(g.t.engine().time().timeScale(), 0);
    EXPECT_FALSE(g.button(CreamType::CHOCOLATE)->enabled());
    // The next level is in place while the pop-up still shows the score of level 1, so the score
    // must have been taken against the old targets.
    EXPECT_EQ(view->progressText()->text, "Level 2"); // loaded at once
    EXPECT_EQ(cream->currentLayer(), 1);
    for (const auto& p : CreamPiecePoolManager::instance(g.t.engine()).pieces())
        EXPECT_FALSE(p->IsActive);

    popUp->_nextLevelButton->click();
    g.t.step();
    EXPECT_FALSE(popUp->object().activeSelf());
    EXPECT_FLOAT_EQ(g.t.engine().time().timeScale(), 1);
    EXPECT_TRUE(g.button(CreamType::VANILLA)->enabled());
    // ON_FINISHED cleared this flag, and ON_STARTED has to set it again; it is separate from
    // enabled(), checked above.
    EXPECT_TRUE(g.button(CreamType::VANILLA)->IsActive);

    // Level 2 is the other way round: all vanilla is right on the wide layers again.
    g.find<View::MatchPopUp>()->Close();
    g.pourLevel(CreamType::VANILLA);
    EXPECT_NEAR(g.popUp()->CurrentPercentage, 71, 1.5f);
    EXPECT_EQ(g.t.errors(), 0);
}

TEST(IceCream, LevelsWrapToTheFirstAfterTheLast) {
    Game g;
    auto* generator = g.find<LevelGenerator>();
    auto* view = g.find<PlayerView>();
    const int last = LevelSystem::LevelFiles::numbers(g.t.engine()).back();
    // levelIndex() names the level to be generated next, so the loop stops at last + 1, when the
    // last level is the one shown.
    while (generator->levelIndex() <= last)
        generator->GenerateLevel();
    EXPECT_EQ(view->progressText()->text, "Level " + std::to_string(last));
    generator->GenerateLevel();
    EXPECT_EQ(view->progressText()->text, "Level 1");
    EXPECT_EQ(generator->levelIndex(), 2);
    // The cone took level 1's types.
    auto* cone = g.find<IceCreamSystem::IceCreamBase>();
    // Vector equality also compares order, so the cone's paths must be listed in the same layer
    // order as the level's entries.
    EXPECT_EQ(cone->manager().GetIceCreamInfos(), generator->current()->CreamInfos);
}

TEST(IceCream, LosingFocusReleasesAHeldButton) {
    Game g;
    auto* machine = g.find<CreamMachineMovementController>();
    CreamButton* choc = g.button(CreamType::CHOCOLATE);
    g.t.press(g.centre(CreamType::CHOCOLATE));
    g.t.advance(0.3f);
    ASSERT_TRUE(choc->isHolding());
    ASSERT_TRUE(machine->isMoving());
    // No pointer-up is sent: the focus change alone has to end the hold, and the released event
    // has to stop the machine.
    g.t.engine().focus(false);
    g.t.step();
    EXPECT_FALSE(choc->isHolding());
    EXPECT_FALSE(machine->isMoving());
}

// Releases partway through a gap, waits, and checks that the next hold needs only the rest of that
// gap.
TEST(IceCream, ReleasingKeepsTheGapSoTheNextPressPoursWhenItHasPassed) {
    Game g;
    auto* machine = g.find<CreamMachineMovementController>();
    auto* cream = g.find<CreamMachineCreamController>();
    g.find<View::SmoothnessSettings>()->_dropdown->setValue(0); // 0.15 s between pieces
    g.t.press(g.centre(CreamType::VANILLA));
    g.t.advance(0.3f);
    g.t.release(g.centre(CreamType::VANILLA));
    const float gap = machine->pieceChecker();
    const int poured = cream->percentage().recorded();
    g.t.advance(1); // standing still: the count of moved time stays
    EXPECT_FLOAT_EQ(machine->pieceChecker(), gap);
    g.t.press(g.centre(CreamType::VANILLA));
    // If 0.05 s of the 0.15 s gap has been walked and a frame lasts 0.02 s, (0.15 - 0.05) / 0.02 =
    // 5 frames remain.
    const int framesLeft = int(std::ceil((Config::GameConfig::SMOOTHNESS - gap) / g.t.frameTime()));
    for (int i = 0; i < framesLeft; ++i) {
        EXPECT_EQ(cream->percentage().recorded(), poured) << i;
        g.t.step();
    }
    // Pouring is decided in a holding callback, while the count grows in the machine's own frame
    // step; the extra frame gives the callback a count that is past the gap.
    g.t.step();
    EXPECT_EQ(cream->percentage().recorded(), poured + 1);
}

TEST(SmoothnessSettings, FollowsTheDropDownAndStartsAtTheOptionShown) {
    Game g;
    auto* dropdown = g.find<View::SmoothnessSettings>()->_dropdown.get();
    // The value is static and the test above leaves it at 0.15 when both run in one process, so a
    // new scene has to set it from the option shown.
    EXPECT_FLOAT_EQ(Config::GameConfig::SMOOTHNESS, 0.05f);
    dropdown->setValue(2); // already shown: no report, and the gap stays
    EXPECT_FLOAT_EQ(Config::GameConfig::SMOOTHNESS, 0.05f);
    dropdown->setValue(0);
    EXPECT_FLOAT_EQ(Config::GameConfig::SMOOTHNESS, 0.15f);
    dropdown->setValue(1);
    EXPECT_FLOAT_EQ(Config::GameConfig::SMOOTHNESS, 0.1f);
}

TEST(CreamPercentageManager, AccuracyIsTheShareOfPiecesMatchingTheirLayer) {
    const std::vector<CreamInfo> target = {{0, CreamType::CHOCOLATE}, {1, CreamType::VANILLA}};
    struct Case {
        int right, wrong;
        float percent;
        // The pass rule works on whole percents: 309 of 1000 pieces give 30.9, which floors to 30
        // and fails, while 31 of 100 passes. The last row has no pieces and must give 0 rather
        // than divide by zero.
        bool passes;
    } cases[] = {
        {10, 0, 100, true}, {0, 10, 0, false}, {31, 69, 31, true}, {309, 691, 30.9f, false}, {0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.right << " right, " << c.wrong << " wrong");
        CreamPercentageManager m;
        // i % 2 spreads the pieces over layers 0 and 1. Right pieces take the target type of their
        // layer, and the loop below swaps the two types.
        for (int i = 0; i < c.right; ++i)
            m.AddCurrent({i % 2, i % 2 ? CreamType::VANILLA : CreamType::CHOCOLATE});
        for (int i = 0; i < c.wrong; ++i)
            m.AddCurrent({i % 2, i % 2 ? CreamType::CHOCOLATE : CreamType::VANILLA});
        const float p = m.CalculatePercentage(target);
        EXPECT_NEAR(p, c.percent, 0.01f);
        EXPECT_EQ(m.recorded(), 0); // cleared
        // The percentage is a sum of many float shares and can end just below a whole number; the
        // small addition keeps floor from losing a percent.
        EXPECT_EQ(int(std::floor(p + 1e-4f)) > GameFinishedPopUp::kPassPercent, c.passes);
    }
    // Pieces on a layer without a target count only in the total.
    CreamPercentageManager m;
    // The first piece matches and the second lies on layer 5, which has no target, so one of two
    // counts: 50.
    m.AddCurrent({0, CreamType::CHOCOLATE});
    m.AddCurrent({5, CreamType::CHOCOLATE});
    EXPECT_FLOAT_EQ(m.CalculatePercentage(target), 50);
}

TEST(GameFinishedPopUp, ShowsFloorOfTheAccuracyAndPassesAbove30) {
    Game g;
    GameFinishedPopUp* popUp = g.popUp();
    struct Case {
        float percent;
        const char* text;
        bool passed;
    } cases[] = {{31.2f, "Accuracy 31%", true}, {30.9f, "Accuracy 30%", false}, {0, "Accuracy 0%", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        popUp->CurrentPercentage = c.percent;
        popUp->Show();
        // The failed panel's text is filled in for a pass as well, as the 31.2 row shows.
        EXPECT_EQ(popUp->_failedpercentageText->text, c.text);
        EXPECT_EQ(popUp->Complete->activeSelf(), c.passed);
        EXPECT_EQ(popUp->Failed->activeSelf(), !c.passed);
        EXPECT_FALSE(popUp->Setting->interactable);
    }
}

TEST(IceCream, ALevelFinishedWithoutPouringScoresZeroAndFails) {
    Game g;
    auto* cream = g.find<CreamMachineCreamController>();
    // The counter starts at 1 and the level ends when it passes eight, so the eighth call finishes
    // it. No frame runs in the loop, so the pop-up has to open within that call.
    while (!g.popUp()->object().activeSelf())
        cream->UpdateLayer(); // every layer completed with nothing poured
    EXPECT_FLOAT_EQ(g.popUp()->CurrentPercentage, 0);
    EXPECT_TRUE(g.popUp()->Failed->activeSelf());
}

TEST(IceCream, LeavingTheSceneDropsEveryLevelSubscription) {
    BuildList list;
    list.set(0, kSceneName, build);
    list.set(1, "Elsewhere", [](Scene& s) { s.createObject("Camera"); });
    test::TestEngine t(std::move(list), 0);
    t.step();
    t.step();
    // Shows that the scene did subscribe; otherwise the zero counts below would prove nothing.
    ASSERT_GT(LevelSystem::LevelEvents::subscriberCount(LevelSystem::LevelEventType::ON_FINISHED), 0);
    t.engine().scenes().loadNow(1); // the finished pop-up was never shown, so never created
    // The subscriber list is static and survives the scene, so it empties only if each component
    // removes its own handlers when destroyed.
    EXPECT_EQ(LevelSystem::LevelEvents::subscriberCount(LevelSystem::LevelEventType::ON_FINISHED), 0);
    EXPECT_EQ(LevelSystem::LevelEvents::subscriberCount(LevelSystem::LevelEventType::ON_STARTED), 0);
    // A handler left from the first visit would call into a destroyed component when this level
    // finishes.
    t.engine().scenes().loadNow(0); // a second visit finishes its level safely
    t.step();
    t.step();
    auto* cream = t.engine().scenes().findComponent<CreamMachineCreamController>();
    auto* popUp = t.engine().scenes().findComponent<GameFinishedPopUp>(true);
    while (!popUp->object().activeSelf())
        cream->UpdateLayer();
    EXPECT_EQ(t.errors(), 0);
}

// ---------------------------------------------------------------- the model

TEST(CreamSplineManager, FirstPathOfALayerTakesTheTypeAndUnknownLayersChangeNothing) {
    test::TestEngine t;
    auto& a = t.scene().createObject("A").add<CreamSpline>();
    auto& b = t.scene().createObject("B").add<CreamSpline>();
    auto& c = t.scene().createObject("C").add<CreamSpline>();
    a.CreamInfo = {0, CreamType::NONE};
    // B and C share layer 1 on purpose, so that the first in the list can be told from the second.
    b.CreamInfo = {1, CreamType::NONE};
    c.CreamInfo = {1, CreamType::NONE};
    CreamSplineManager m({&a, &b, &c});
    // The entries are out of layer order and layer 4 has no path, so types must be matched by
    // layer and not by position.
    m.UpdateCreamInfos({{1, CreamType::VANILLA}, {4, CreamType::CHOCOLATE}, {0, CreamType::CHOCOLATE}});
    EXPECT_EQ(m.GetCreamByLayer(1), &b);
    EXPECT_EQ(m.GetCreamByLayer(4), nullptr);
    // C keeps NONE because the lookup stops at B, yet it is still listed.
    EXPECT_EQ(
        m.GetIceCreamInfos(),
        (std::vector<CreamInfo>{{0, CreamType::CHOCOLATE}, {1, CreamType::VANILLA}, {1, CreamType::NONE}}));
}

TEST(CreamPiecePoolManager, ReusesAGivenBackPieceBeforeSpawningANewOne) {
    // The pool gets two pieces from the scene and a template for more, so the third request is the
    // first that has to spawn.
    test::TestEngine t([](Scene& s) {
        s.engine().resources().addTemplate(
            {CreamPiecePoolManager::CREAM_PATH, [](SceneObject& o) { o.add<IceCreamSystem::CreamPiece>(); }});
        auto& pool = s.createObject("Pool").add<CreamPiecePoolManager>();
        for (int i = 0; i < 2; ++i)
            s.createObject("Piece", &pool.object()).add<IceCreamSystem::CreamPiece>();
    });
    t.step();
    auto& pool = CreamPiecePoolManager::instance(t.engine());
    pool.Initialize();
    ASSERT_EQ(pool.pieces().size(), 2u);
    auto& first = pool.GetCreamAvailableCream(CreamType::CHOCOLATE);
    auto& second = pool.GetCreamAvailableCream(CreamType::VANILLA);
    // The earlier references stay valid when the list grows, because it stores Refs and not the
    // pieces themselves.
    auto& third = pool.GetCreamAvailableCream(CreamType::VANILLA); // all active: a new one
    EXPECT_EQ(pool.pieces().size(), 3u);
    EXPECT_EQ(third.object().parent(), &pool.object());
    EXPECT_TRUE(third.IsActive);
    second.Deactivate();
    // The scan takes the first inactive piece, here the second in the list, so the same object
    // comes back and the pool stays at three.
    EXPECT_EQ(&pool.GetCreamAvailableCream(CreamType::CHOCOLATE), &second);
    // Deactivate leaves the old VANILLA in place, so the new type must come from the request.
    EXPECT_EQ(second.CreamType, CreamType::CHOCOLATE);
    EXPECT_EQ(pool.pieces().size(), 3u);
    pool.DeactivateWholePool();
    EXPECT_FALSE(first.IsActive);
    // Unlike a single Deactivate, giving back the whole pool also clears the type.
    EXPECT_EQ(first.CreamType, CreamType::NONE);
}

} // namespace
} // namespace Game
