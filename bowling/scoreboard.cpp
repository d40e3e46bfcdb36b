/*
 * Keeps the rolls of each player, totals them by walking the frames, and shows the result on a
 * board that drops into view after a throw. A throw arrives through onSetScore, which stores the
 * roll first, then classifies it, recomputes the totals and redraws the labels from the stored
 * marks. The labels are shared by the players, so only the one who just threw is shown. Each
 * PlayerScore reuses currentRoll and score as scratch for its walk, and its best total is updated
 * only when a frame's score is asked for.
 */
#include "bowling/scoreboard.h"

#include <algorithm>
#include <cstdio>

#include "bowling/event_hub.h"
#include "bowling/game_script.h"
#include "bowling/players.h"
#include "bowling/rules.h"
#include "engine/core/engine.h"

namespace BowlingKit {

// ---------------------------------------------------------------- PlayerScore
PlayerScore::PlayerScore() {
    // Ten frames take at most 21 balls, so the vector does not grow during a game.
    m_rolls.reserve(32);
    for (int f = 0; f < 10; ++f)
        m_rollFrameCount[f] = 0; // no roll yet: the same total as a missing frame
}

// The count is stored after the push, so it includes this roll: a strike in frame 0 and 3, 4 in
// frame 1 leave the counts 1 and 3. A later ball of the same frame overwrites the entry.
void PlayerScore::addScore(int s, int frameIndex) {
    m_rolls.push_back(s);
    m_rollFrameCount[frameIndex] = int(m_rolls.size());
}

int PlayerScore::getScoreForFrame(int index) {
    auto it = m_rollFrameCount.find(index);
    const int limit = it == m_rollFrameCount.end() ? 0 : it->second;
    currentRoll = 0;
    score = 0;
    const int result = scoreAllRolls(limit);
    // Totals of earlier frames are lower or equal, so asking for them again must not lower the
    // best. getWinner reads this value, not the rolls.
    if (result > m_score) m_score = result;
    if (result >= 300) m_perfectGame = true;
    return result;
}

int PlayerScore::calculateScore(int frameIndex) {
    currentRoll = 0;
    score = 0;
    return scoreAllRolls(frameIndex);
}

// Despite its name, frameIndex is a number of rolls: a frame is counted only if its first ball
// lies below it. Bonus balls are read beyond it. For rolls 10, 3, 4 a limit of 1 gives 10 + 3 + 4
// = 17, and a limit of 3 adds the 7 for 24. Callers must zero currentRoll and score first.
int PlayerScore::scoreAllRolls(int frameIndex) {
    const int rolls = int(m_rolls.size());
    // The frame bound keeps the tenth frame's extra balls from being walked as frames of their
    // own: twelve strikes stop at 300.
    for (int frame = 0; frame < GameScript::MAX_NOM_FRAMES + 1; ++frame) {
        if (currentRoll >= frameIndex || currentRoll >= rolls) break;
        if (m_rolls[size_t(currentRoll)] == 10)
            score += scoreStrike(frameIndex);
        else if (sumUpRollsFromCurrent(2, frameIndex) == 10)
            score += scoreSpare(frameIndex);
        else
            score += scoreNormal(frameIndex);
    }
    return score;
}

int PlayerScore::scoreStrike(int frameIndex) {
    int s = sumUpRollsFromCurrent(3, frameIndex);
    // A strike uses up one ball; the two after it are bonus here and are counted again in their
    // own frames.
    currentRoll += 1;
    return s;
}

int PlayerScore::scoreSpare(int frameIndex) {
    int s = sumUpRollsFromCurrent(3, frameIndex);
    currentRoll += 2;
    return s;
}

int PlayerScore::scoreNormal(int frameIndex) {
    int s = sumUpRollsFromCurrent(2, frameIndex);
    currentRoll += 2;
    return s;
}

int PlayerScore::sumUpRollsFromCurrent(int numberOfRolls, int /*frameIndex*/) const {
    int sum = 0;
    // Stops at the last recorded roll, so a strike or spare still waiting for its bonus counts
    // what is there and grows on a later walk.
    for (int i = currentRoll; i < currentRoll + numberOfRolls && i < int(m_rolls.size()); ++i)
        sum += m_rolls[size_t(i)];
    return sum;
}

// ---------------------------------------------------------------- Scoreboard
int Scoreboard::MAX_PLAYERS = 2;

namespace {
// MAX_PLAYERS is a writable static, so a changed value would outlast the board that used it.
fb::StaticReset s_reset([] { Scoreboard::MAX_PLAYERS = 2; });
} // namespace

std::string Scoreboard::markKey(int frameIndex, int throwIndex) {
    char key[32];
    std::snprintf(key, sizeof key, "f%dt%d", frameIndex, throwIndex);
    return key;
}

std::string Scoreboard::totalKey(int frameIndex) {
    char key[32];
    std::snprintf(key, sizeof key, "f%ds", frameIndex);
    return key;
}

void Scoreboard::makeLabel(const std::string& name, const std::string& font, const std::string& initial) {
    auto& o = scene().createObject(name, &object());
    o.transform().setLocalPosition({0.5f, 0.5f, 1});
    auto& l = o.add<Label>();
    l.upperCenter = true;
    l.font = font;
    l.text = initial;
}

void Scoreboard::onCreate() {
    // Label objects are named by the 1-based frame number.
    for (int f = 1; f <= 10; ++f)
        makeLabel(totalKey(f), "HFF Light Petals 32", "8");
    // Only the tenth frame has a third mark, so that label is made separately below.
    for (int f = 1; f <= 10; ++f)
        for (int t = 1; t <= 2; ++t)
            makeLabel(markKey(f, t), "HFF Light Petals 20", "X");
    makeLabel("f10t3", "HFF Light Petals 20", "X");

    // Finds a label by its object's name, so the objects must exist by now, and blanks the
    // placeholder text. A label that is not found is stored as null; readers check for it.
    auto lookUp = [this](const std::string& key, const std::string& name) {
        Label* l = nullptr;
        if (auto* o = scene().find(name)) l = o->get<Label>();
        if (l) l->setText("");
        m_frameLabels[key] = l;
    };
    // Keys count frames from 0 while object names count from 1: "f0t1" leads to the object "f1t1".
    for (int i = 0; i < 10; ++i) {
        lookUp(markKey(i, 1), markKey(i + 1, 1));
        lookUp(markKey(i, 2), markKey(i + 1, 2));
        lookUp(totalKey(i), totalKey(i + 1));
    }
    lookUp("f9t3", "f10t3");

    if (auto* p = scene().find("PLAYER"))
        if (auto* l = p->get<Label>()) playerLabel = l;

    transform().setLocalPosition({0, 2, 0});
    moveUp();

    for (int i = 0; i < MAX_PLAYERS; ++i)
        if (!m_playerScore.count(i)) m_playerScore[i] = &object().add<PlayerScore>();
    // Every mark's place exists from the start (empty: nothing written yet),
    // so writing a mark during the game allocates nothing.
    for (int p = 0; p < MAX_PLAYERS; ++p)
        for (int f = 0; f < 10; ++f)
            for (int t = 1; t <= 3; ++t)
                m_dictionary[markKey(f, t).append("player").append(std::to_string(p))];
}

void Scoreboard::onEnable() { m_hub.on(); }
void Scoreboard::onDisable() { m_hub.off(); }

Label* Scoreboard::frameLabel(const std::string& key) const {
    auto it = m_frameLabels.find(key);
    return it == m_frameLabels.end() ? nullptr : it->second.get();
}

PlayerScore* Scoreboard::getPlayerScore(int index) const {
    auto it = m_playerScore.find(index);
    return it == m_playerScore.end() ? nullptr : it->second.get();
}

int Scoreboard::getWinner() const {
    // Starting at -1 lets a total of 0 win. The map runs in index order and only a strictly higher
    // total replaces the best, which settles ties.
    int best = 0, bestScore = -1;
    for (const auto& [index, ps] : m_playerScore) {
        const int s = ps ? ps->getScore() : 0;
        if (s > bestScore) {
            bestScore = s;
            best = index;
        }
    }
    return best + 1;
}

// From here moveUp does nothing, so a board that comes down with the last throw stays down.
void Scoreboard::onGameOver(bool) { m_gameOver = true; }

void Scoreboard::onSetScore(int frameIndex, int throwIndex, int s, bool gutter, int playerIndex) {
    m_playerIndex = playerIndex;
    const std::string key = markKey(frameIndex, throwIndex);
    std::string mark = std::to_string(s);

    // The labels may still hold the other player's marks, also in frames this player has not
    // reached.
    for (auto& [k, l] : m_frameLabels)
        if (auto* label = l.get()) label->setText("");
    if (auto* l = playerLabel.get()) {
        const bool known = playerIndex >= 0 && playerIndex < int(m_names.size());
        if (known && m_names[size_t(playerIndex)].empty())
            m_names[size_t(playerIndex)] = playerName(engine(), playerIndex);
        l->setText(known ? m_names[size_t(playerIndex)] : rules::playerName(playerIndex, false));
    }
    if (throwIndex == 1) m_prevScore = s;
    moveDown();

    PlayerScore* ps = getPlayerScore(playerIndex);
    if (!ps) {
        log().error("Scoreboard: no score for player ", playerIndex, "; throw ignored");
        return;
    }
    // Must come before the totals below, which read the recorded rolls.
    ps->addScore(s, frameIndex);

    // The slot is held within 0 to 2, and the span covers just the throws before this one. A first
    // throw sees an empty span, so values left from an earlier frame or the other player are never
    // read.
    const int slot = std::clamp(throwIndex, 1, int(m_frameThrows.size())) - 1;
    m_frameThrows[size_t(slot)] = s;
    switch (rules::classifyThrow(std::span(m_frameThrows.data(), size_t(slot)), s, gutter)) {
    case rules::ThrowKind::Gutter:
        BaseGameManager::showTitleCard("Gutter Ball!");
        BaseGameManager::gutterBallUI();
        break;
    case rules::ThrowKind::Strike:
        BaseGameManager::showTitleCard("Strike!");
        BaseGameManager::strikeUI();
        mark.assign(1, 'X');
        break;
    case rules::ThrowKind::Spare:
        BaseGameManager::showTitleCard("Spare!");
        BaseGameManager::spareUI();
        mark.assign(1, '/');
        break;
    case rules::ThrowKind::Count:
        BaseGameManager::showTitleCard(std::to_string(s) + " Pins!");
        BaseGameManager::pinKnockDown(s);
        break;
    }

    // Every frame so far is totalled again because this ball may be the bonus of an earlier strike
    // or spare. It also brings the player's best total up to date.
    if (PlayerScore* shown = getPlayerScore(m_playerIndex))
        for (int p = 0; p <= frameIndex; ++p)
            if (auto* l = frameLabel(totalKey(p))) l->setText(std::to_string(shown->getScoreForFrame(p)));

    const std::string suffix = "player" + std::to_string(playerIndex);
    m_dictionary[key + suffix] = mark;

    for (int i = 0; i <= frameIndex; ++i)
        for (int j = 1; j <= 3; ++j) {
            const std::string k = markKey(i, j);
            auto label = m_frameLabels.find(k);
            // Frames before the tenth have no third label, so those keys are skipped.
            if (label == m_frameLabels.end()) continue;
            auto stored = m_dictionary.find(k + suffix);
            if (stored == m_dictionary.end() || stored->second.empty()) continue;
            if (auto* l = label->second.get()) l->setText(stored->second);
        }
}

void Scoreboard::moveDown() {
    m_tween.kill();
    m_tween = fb::tween::moveLocalY(transform(), yHeight, 1).onComplete([this] {
        // Empties the handle first, so that moveUp does not kill the tween whose completion is
        // still running.
        m_tween = {};
        moveUp();
    });
}

void Scoreboard::moveUp() {
    if (m_gameOver) return;
    // Ends a move still under way, so that two tweens never pull the same y.
    m_tween.kill();
    m_tween = fb::tween::moveLocalY(transform(), 2, 1).setDelay(1);
}

} // namespace BowlingKit
