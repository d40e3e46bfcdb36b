// The bowling event hub: every notification of the bowling game passes
// through these static events, so the game flow, scoreboard, pins, ball,
// players, camera, menus and sounds never hold references to each other for
// their main traffic.
//
//     void Pin::onEnable() { BaseGameManager::onResetPin.subscribe(this, &Pin::onResetPin); }
//     void Pin::onDisable() { BaseGameManager::onResetPin.unsubscribe(this, &Pin::onResetPin); }
//     BaseGameManager::resetPins();   // calls every subscribed handler
//
// Contracts
//  - Components subscribe in onEnable and unsubscribe in onDisable, so a
//    disabled or destroyed component never hears an event.
//  - A handler is the pair (component, member function). Subscribing twice
//    adds two entries; unsubscribing removes the most recent matching entry.
//  - A raise calls the handlers in subscription order, synchronously, and does
//    nothing when there are none. Handlers may raise further events. An
//    exception escaping a handler stops the rest of that raise.
//  - Main thread only. The events live for the whole run; StaticReset clears
//    them (tests).
//  - Trigger ids of `onBallHitBowlingPit` are matched by substring: "Pit" is
//    the pit behind the pins (default id "bowlingPit"), "Slow" a slow zone.
#pragma once

#include "engine/core/event.h"
#include "engine/math/math.h"

#include <string>

namespace fb {
class Transform;
}

namespace BowlingKit {

using fb::Event;

// Handler types, one per event (the event's argument list).
using OnStartStar = Event<float>;
using OnSpawnPlayers = Event<int, int>;
/// offlineMode, levelToLoad, nomPlayers, nomAI
using OnConnect = Event<bool, int, int, int>;
using OnSetPins = Event<bool>;
using OnSweepPins = Event<>;
using OnDisconnect = Event<>;
/// frameIndex, throwIndex, score, gutterBall, playerIndex
using OnSetScore = Event<int, int, int, bool, int>;
using OnButtonPress = Event<const std::string&>;
using OnSetActiveBall = Event<fb::Transform*>;
using OnResetPlayer = Event<int>;
using OnPlayerTurn = Event<int>;
using OnFadeOut = Event<>;
using OnFadeIn = Event<>;
using OnFireBall = Event<>;
using OnGameStart = Event<>;
using OnShowTitleCard = Event<const std::string&>;
using OnGamePause = Event<bool>;
using OnGameOver = Event<bool>;
using OnResetPin = Event<>;
using OnRemovePin = Event<>;
using OnPinDown = Event<>;
using OnBallHitBowlingPit = Event<const std::string&>;
using OnPinKnockDown = Event<int>;
using OnGutterBall = Event<>;
using OnSpareUI = Event<>;
using OnGutterUI = Event<>;
using OnStrikeUI = Event<>;
using OnToggleAudio = Event<>;
/// start, end (screen pixels), pow: the swipe's duration in seconds
using OnFlick = Event<fb::Vec3, fb::Vec3, float>;

/// The static hub. Never placed in a scene.
class BaseGameManager {
  public:
    BaseGameManager() = delete;

    static OnStartStar onStartStar;
    static OnSpawnPlayers onSpawnPlayers;
    static OnConnect onConnect;
    static OnSetPins onSetPins;
    static OnSweepPins onSweepPins;
    static OnDisconnect onDisconnect;
    static OnSetScore onSetScore;
    static OnButtonPress onButtonPress;
    static OnSetActiveBall onSetActiveBall;
    static OnResetPlayer onResetPlayer;
    static OnPlayerTurn onPlayerTurn;
    static OnFadeOut onFadeOut;
    static OnFadeIn onFadeIn;
    static OnFireBall onFireBall;
    static OnGameStart onGameStart;
    static OnShowTitleCard onShowTitleCard;
    static OnGamePause onGamePause;
    static OnGameOver onGameOver;
    static OnResetPin onResetPin;
    static OnRemovePin onRemovePin;
    static OnPinDown onPinDown;
    static OnBallHitBowlingPit onBallHitBowlingPit;
    static OnPinKnockDown onPinKnockDown;
    static OnGutterBall onGutterBall;
    static OnSpareUI onSpare;
    static OnGutterUI onGutterUI;
    static OnStrikeUI onStrike;
    static OnToggleAudio onToggleAudio;
    static OnFlick onFlick;

    // Raise operations, one per event, in declaration order.
    static void startStar(float time);
    static void spawnPlayers(int nomHumans, int nomAI);
    static void connect(bool offlineMode, int lvl, int nomPlayers, int nomAI);
    static void setPins(bool pinsUp);
    static void sweepPins();
    static void disconnect();
    static void setScore(int frameIndex, int throwIndex, int score, bool gutterBall, int playerIndex);
    static void buttonPress(const std::string& buttonID);
    static void setActiveBall(fb::Transform* t);
    static void resetPlayer(int playerIndex);
    static void playersTurn(int playerIndex);
    static void fadeOut();
    static void fadeIn();
    static void fireBall();
    static void startGame();
    static void showTitleCard(const std::string& title);
    static void pauseGame(bool pause);
    static void gameover(bool victory);
    static void resetPins();
    static void removePins();
    static void pinDown();
    static void ballHitBowlingPit(const std::string& id);
    static void pinKnockDown(int score);
    static void gutterBall();
    static void spareUI();
    static void gutterBallUI();
    static void strikeUI();
    static void toggleAudio();
    static void flick(fb::Vec3 start, fb::Vec3 end, float pow);

    /// Empties every event (StaticReset; tests).
    static void clearAll();
    /// Handlers subscribed over all events (tests, leak checks).
    static int subscriberCount();
};

/// True when a trigger id names the pit behind the pins / a slow-down zone.
inline bool isPitId(const std::string& id) { return id.find("Pit") != std::string::npos; }
inline bool isSlowId(const std::string& id) { return id.find("Slow") != std::string::npos; }

} // namespace BowlingKit
