/*
 * Holds the hub's static events and gives each one a function that raises it. A raise function
 * hands its arguments straight to the event, so the handlers have run by the time it returns.
 * Clearing and counting both walk the one list in eachEvent, so the two cover the same events.
 */
#include "bowling/event_hub.h"

#include "engine/core/engine.h"

namespace BowlingKit {

// Objects in one source file are constructed in order, so with these definitions above s_reset
// every event exists before s_reset does.
OnStartStar BaseGameManager::onStartStar;
OnSpawnPlayers BaseGameManager::onSpawnPlayers;
OnConnect BaseGameManager::onConnect;
OnSetPins BaseGameManager::onSetPins;
OnSweepPins BaseGameManager::onSweepPins;
OnDisconnect BaseGameManager::onDisconnect;
OnSetScore BaseGameManager::onSetScore;
OnButtonPress BaseGameManager::onButtonPress;
OnSetActiveBall BaseGameManager::onSetActiveBall;
OnResetPlayer BaseGameManager::onResetPlayer;
OnPlayerTurn BaseGameManager::onPlayerTurn;
OnFadeOut BaseGameManager::onFadeOut;
OnFadeIn BaseGameManager::onFadeIn;
OnFireBall BaseGameManager::onFireBall;
OnGameStart BaseGameManager::onGameStart;
OnShowTitleCard BaseGameManager::onShowTitleCard;
OnGamePause BaseGameManager::onGamePause;
OnGameOver BaseGameManager::onGameOver;
OnResetPin BaseGameManager::onResetPin;
OnRemovePin BaseGameManager::onRemovePin;
OnPinDown BaseGameManager::onPinDown;
OnBallHitBowlingPit BaseGameManager::onBallHitBowlingPit;
OnPinKnockDown BaseGameManager::onPinKnockDown;
OnGutterBall BaseGameManager::onGutterBall;
OnSpareUI BaseGameManager::onSpare;
// Separate from onGutterBall, which GameScript hears to flag the throw: raising one does not reach
// the listeners of the other.
OnGutterUI BaseGameManager::onGutterUI;
OnStrikeUI BaseGameManager::onStrike;
OnToggleAudio BaseGameManager::onToggleAudio;
OnFlick BaseGameManager::onFlick;

namespace {
fb::StaticReset s_reset([] { BaseGameManager::clearAll(); });

// Calls f with each event in turn. The events differ in type, so f must be generic. A new event
// has to be added here too, or clearAll would leave its handlers subscribed and subscriberCount
// would miss them.
template <class F> void eachEvent(F&& f) {
    using B = BaseGameManager;
    f(B::onStartStar), f(B::onSpawnPlayers), f(B::onConnect), f(B::onSetPins), f(B::onSweepPins);
    f(B::onDisconnect), f(B::onSetScore), f(B::onButtonPress), f(B::onSetActiveBall), f(B::onResetPlayer);
    f(B::onPlayerTurn), f(B::onFadeOut), f(B::onFadeIn), f(B::onFireBall), f(B::onGameStart);
    f(B::onShowTitleCard), f(B::onGamePause), f(B::onGameOver), f(B::onResetPin), f(B::onRemovePin);
    f(B::onPinDown), f(B::onBallHitBowlingPit), f(B::onPinKnockDown), f(B::onGutterBall), f(B::onSpare);
    f(B::onGutterUI), f(B::onStrike), f(B::onToggleAudio), f(B::onFlick);
}
} // namespace

void BaseGameManager::startStar(float time) { onStartStar.raise(time); }
void BaseGameManager::spawnPlayers(int nomHumans, int nomAI) { onSpawnPlayers.raise(nomHumans, nomAI); }
void BaseGameManager::connect(bool offlineMode, int lvl, int nomPlayers, int nomAI) {
    onConnect.raise(offlineMode, lvl, nomPlayers, nomAI);
}
void BaseGameManager::setPins(bool pinsUp) { onSetPins.raise(pinsUp); }
void BaseGameManager::sweepPins() { onSweepPins.raise(); }
void BaseGameManager::disconnect() { onDisconnect.raise(); }
void BaseGameManager::setScore(int frameIndex, int throwIndex, int score, bool gutterBall, int playerIndex) {
    onSetScore.raise(frameIndex, throwIndex, score, gutterBall, playerIndex);
}
void BaseGameManager::buttonPress(const std::string& buttonID) { onButtonPress.raise(buttonID); }
void BaseGameManager::setActiveBall(fb::Transform* t) { onSetActiveBall.raise(t); }
void BaseGameManager::resetPlayer(int playerIndex) { onResetPlayer.raise(playerIndex); }
void BaseGameManager::playersTurn(int playerIndex) { onPlayerTurn.raise(playerIndex); }
void BaseGameManager::fadeOut() { onFadeOut.raise(); }
void BaseGameManager::fadeIn() { onFadeIn.raise(); }
void BaseGameManager::fireBall() { onFireBall.raise(); }
void BaseGameManager::startGame() { onGameStart.raise(); }
void BaseGameManager::showTitleCard(const std::string& title) { onShowTitleCard.raise(title); }
void BaseGameManager::pauseGame(bool pause) { onGamePause.raise(pause); }
void BaseGameManager::gameover(bool victory) { onGameOver.raise(victory); }
void BaseGameManager::resetPins() { onResetPin.raise(); }
void BaseGameManager::removePins() { onRemovePin.raise(); }
void BaseGameManager::pinDown() { onPinDown.raise(); }
// The id goes through the raise by reference, so a handler that needs it later must keep its own
// copy.
void BaseGameManager::ballHitBowlingPit(const std::string& id) { onBallHitBowlingPit.raise(id); }
void BaseGameManager::pinKnockDown(int score) { onPinKnockDown.raise(score); }
void BaseGameManager::gutterBall() { onGutterBall.raise(); }
void BaseGameManager::spareUI() { onSpare.raise(); }
void BaseGameManager::gutterBallUI() { onGutterUI.raise(); }
void BaseGameManager::strikeUI() { onStrike.raise(); }
void BaseGameManager::toggleAudio() { onToggleAudio.raise(); }
void BaseGameManager::flick(fb::Vec3 start, fb::Vec3 end, float pow) { onFlick.raise(start, end, pow); }

// Empties the events but not the components' Subscriptions, which still count themselves as on. A
// component that stays enabled then hears nothing until off() and on() have both run, because on()
// alone returns early.
void BaseGameManager::clearAll() {
    // An event cleared inside its own raise only marks its handlers dead; its outermost raise
    // removes them when it ends.
    eachEvent([](auto& e) { e.clear(); });
}

int BaseGameManager::subscriberCount() {
    int n = 0;
    // A component listening to three events adds three; handlers marked dead during a raise are
    // left out.
    eachEvent([&n](const auto& e) { n += e.count(); });
    return n;
}

} // namespace BowlingKit
