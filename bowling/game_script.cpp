/*
 * Turns hub events into the course of a game. Falling pins add to m_score, and a ball in the pit
 * starts a coroutine that reports the throw, sweeps, and then picks the next rack, frame and
 * player. m_canReset (m_isClear on the practice lane) is lowered before that coroutine starts and
 * raised as its last step, so two never overlap. A timer started with each throw stands in for a
 * ball that never arrives.
 */
#include "bowling/game_script.h"

#include "bowling/event_hub.h"
#include "bowling/scoreboard.h"
#include "engine/core/engine.h"

#include <cstdio>

namespace BowlingKit {

using B = BaseGameManager;

// Zero-based index of the last frame, so 9 means ten frames.
int GameScript::MAX_NOM_FRAMES = 9;
fb::Ref<GameScript> GameScript::ins;

namespace {
fb::StaticReset s_reset([] {
    GameScript::MAX_NOM_FRAMES = 9;
    GameScript::ins.reset();
});
} // namespace

// ---------------------------------------------------------------- Referee
void Referee::onFireBall() {
    m_rolling = true;
    // The serial retires older timers. If throw 1 arrives after 1 s and throw 2 leaves at 5.5 s,
    // timer 1 wakes at 6 s with m_rolling true again, but its serial 1 no longer matches 2.
    startSequence(watchThrow(++m_throwSerial));
}

fb::Task Referee::watchThrow(int serial) {
    co_await fb::wait(throwTimeout);
    if (serial != m_throwSerial || !m_rolling) co_return;
    log().info("The ball never reached the pit; the throw is scored as it lies");
    // Calls this referee's handler directly instead of raising the event, so the hub's other
    // listeners are not told.
    onBallHitBowlingPit("bowlingPit");
}

// ---------------------------------------------------------------- GameScript
void GameScript::onEnable() { m_hub.on(); }
void GameScript::onDisable() { m_hub.off(); }

void GameScript::onStart() {
    ins = this;
    MAX_NOM_FRAMES = nomFrames;
    m_scoreboard = engine().scenes().findComponent<Scoreboard>();
}

void GameScript::onPinDown() { m_score += 1; }
void GameScript::onGutterBall() { m_gutterBall = true; }
void GameScript::onGameOver(bool) { m_gameover = true; }

void GameScript::onBallHitBowlingPit(const std::string& id) {
    if (!isPitId(id)) return;
    // Comes before the gate below, so even an ignored entry stops the throw's timer.
    arrived();
    if (!m_canReset || m_gameover) return;
    m_canReset = false;
    startSequence(resetPins());
}

void GameScript::handleDebugScore() {
    if (testPerfectGame) m_score = 10;
}

fb::Task GameScript::resetPins() {
    co_await fb::wait(timeToWaitBeforeResettingPins);
    handleDebugScore();
    // From here m_throw counts the balls thrown in this frame, including this one; the scoreboard
    // gets it in that form.
    m_throw += 1;
    co_await resetPins2();
}

fb::Task GameScript::resetPins2() {
    B::setPins(true);
    // m_score is zeroed after each ball, so the first ball's count is kept for the spare test in
    // handleFinalThrow.
    if (m_throw == 1) m_prevScore = m_score;
    if (!m_gameover) B::setScore(m_frame, m_throw, m_score, m_gutterBall, m_currentTurn);
    co_await fb::wait(0);

    B::sweepPins();
    co_await fb::wait(2);

    B::fadeOut();
    co_await fb::wait(0);

    B::fadeIn();
    handleDebugScore();
    m_gutterBall = false;
    if (!m_gameover) {
        if (m_frame == MAX_NOM_FRAMES) {
            handleFinalThrow();
            if (auto* board = m_scoreboard.get()) {
                log().info("F");
                if (auto* ps = board->getPlayerScore(m_currentTurn); ps && ps->hasPerfectGame()) doGameOver();
            }
        } else if (m_throw == 2) {
            handleThrow2();
            setRemaining("2");
            nextTurn();
            log().info(m_throw);
        } else if (m_throw == 1) {
            handleThrow1();
            setRemaining("1");
        }
        B::setPins(false);
        // nextTurn may have changed m_currentTurn, so this resets whoever throws next.
        B::resetPlayer(m_currentTurn);
        showFrame();
    }
    m_canReset = true;
}

void GameScript::setRemaining(const char* text) {
    if (auto* l = RemainingThrow.get()) l->setText(text);
}

void GameScript::handleThrow1() {
    if (m_score == 10) {
        m_throw = 0;
        m_frame += 1;
        nextTurn();
        B::resetPins();
    } else {
        B::removePins();
    }
    m_score = 0;
}

void GameScript::handleThrow2() {
    m_throw = 0;
    m_frame += 1;
    B::resetPins();
    m_score = 0;
}

void GameScript::handleFinalThrow() {
    if (m_throw == 1) {
        if (m_score == 10)
            B::resetPins();
        else
            B::removePins();
    }
    if (m_throw == 2) {
        const int combo = m_prevScore + m_score;
        log().info("throw ", m_throw, " m_score ", m_score, " + comboSccore", combo, " m_prevScore ",
                   m_prevScore);
        // Must be tested first, as the next branch also accepts any first-ball strike. 10 then 4
        // leaves six pins standing; 3 then 7 gives a new rack; 3 then 4 ends the player's game.
        if (m_prevScore == 10 && m_score < 10)
            B::removePins(); // strike, then a count: the third ball goes at the pins left
        else if (m_score == 10 || m_prevScore == 10 || combo == 10)
            B::resetPins();
        else
            doGameOver();
    }
    if (m_throw == 3) doGameOver();
    m_score = 0;
}

void GameScript::doGameOver() {
    log().info("doGameOver", m_currentTurn);
    if (nomPlayers == 1) {
        B::gameover(true);
    } else {
        m_frame += 1;
        B::resetPins();
        nextTurn();
    }
}

// Callers have already advanced m_frame, and this takes it back until the last player has bowled.
// With two players in frame 3, player 0 finishes (4, back to 3), then player 1 (4, kept) and the
// turn returns to 0.
void GameScript::nextTurn() {
    m_currentTurn += 1;
    if (nomPlayers > 1 && m_currentTurn != nomPlayers) {
        m_score = 0;
        m_prevScore = 0;
        m_throw = 0;
        m_frame -= 1;
    }
    if (m_currentTurn >= nomPlayers) {
        if (m_frame > MAX_NOM_FRAMES) B::gameover(true);
        m_currentTurn = 0;
    }
    B::playersTurn(m_currentTurn);
}

void GameScript::showFrame() {
    // The game may have ended earlier in the same sequence, after resetPins2 made its own check.
    if (m_gameover) return;
    char title[48];
    std::snprintf(title, sizeof title, "Frame %d throw %d", m_frame + 1, m_throw + 1);
    m_title.reserve(sizeof title);
    m_title.assign(title);
    B::showTitleCard(m_title);
}

// ---------------------------------------------------------------- DummyScene
void DummyScene::onEnable() { m_hub.on(); }
void DummyScene::onDisable() { m_hub.off(); }

void DummyScene::onPinDown() { m_score += 1; }

void DummyScene::onBallHitBowlingPit(const std::string& id) {
    if (!isPitId(id)) return;
    arrived();
    if (!m_isClear) return;
    m_isClear = false;
    startSequence(cycle());
}

fb::Task DummyScene::cycle() {
    log().info("here");
    co_await fb::wait(2);
    B::setPins(true);
    co_await fb::wait(2.5f);
    B::sweepPins();
    co_await fb::wait(3.5f);
    // m_throw is 0 or 1 between balls. Setting -1 here lets the increment below return it to 0 for
    // a fresh rack.
    if (m_score == 10 || m_throw == 1) {
        m_throw = -1;
        B::resetPins();
    } else {
        B::removePins();
    }
    m_score = 0;
    m_throw += 1;
    m_playerTurn = m_playerTurn == 1 ? 0 : 1;
    B::resetPlayer(0);
    m_isClear = true;
}

} // namespace BowlingKit
