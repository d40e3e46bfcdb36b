// The bowling event hub: every notification of the bowling game passes
// through these static events, so the game flow, scoreboard, pins, ball,
// players, camera, menus and sounds never hold references to each other for
// their main traffic.
//
//     class Pin : public fb::Component {
//         Subscriptions m_hub{this, {listen(BaseGameManager::onResetPin, &Pin::onResetPin)}};
//         void onEnable() override { m_hub.on(); }
//         void onDisable() override { m_hub.off(); }
//     };
//     BaseGameManager::resetPins();   // calls every subscribed handler
//
// Contracts
//  - Components list their handlers once (`Subscriptions`) and switch the list
//    on in onEnable and off in onDisable, so a disabled or destroyed component
//    never hears an event.
//  - A handler is the pair (component, member function). Subscribing twice
//    adds two entries; unsubscribing removes the most recent matching entry.
//  - A raise calls the handlers in subscription order, synchronously, and does
//    nothing when there are none. Handlers may raise further events. A handler
//    subscribed during a raise is first called by the next raise; one
//    unsubscribed during a raise is not called again, not even by that raise.
//    An exception escaping a handler stops the rest of that raise.
//  - Handlers live in storage that each event keeps: once it has grown to the
//    game's size, subscribing, unsubscribing and raising allocate nothing.
//  - Main thread only. The events live for the whole run; StaticReset clears
//    them (tests).
//  - Trigger ids of `onBallHitBowlingPit` are matched by substring: "Pit" is
//    the pit behind the pins (default id "bowlingPit"), "Slow" a slow zone.
//
// Who raises and who listens
//
//  event                 raised by                                   heard by
//  onStartStar           nothing                                     nothing
//  onSpawnPlayers        nothing                                     NetworkSpawnPlayer
//  onConnect             MainMenuState (Start)                       ConnectManager
//  onSetPins             GameScript (true, then false), DummyScene   Pin, PinSetter
//  onSweepPins           GameScript, DummyScene                      PinSetter
//  onDisconnect          nothing offline                             ConnectManager
//  onSetScore            GameScript, after every throw               Scoreboard
//  onButtonPress         TouchButton2 (its object's name), Escape    MainMenuState, PausePanel, ResultsState
//  onSetActiveBall       BasePlayer, when its turn begins            FollowCamera
//  onResetPlayer         GameScript, DummyScene                      BasePlayer, MinSpeed
//  onPlayerTurn          GameScript                                  BasePlayer
//  onFadeOut, onFadeIn   GameScript                                  FadeOutTexture
//  onFireBall            Ball, when thrown                           AudioHelper, GameScript, DummyScene
//  onGameStart           NetworkSpawnPlayer, per counted player      nothing
//  onShowTitleCard       GameScript, Scoreboard                      TitleCard
//  onGamePause           nothing                                     nothing
//  onGameOver            GameScript (always true)                    GameScript, Scoreboard, BasePlayer,
//  ResultsState onResetPin            GameScript, DummyScene                      Pin onRemovePin GameScript,
//  DummyScene                      Pin onPinDown             Pin, once when it counts as down GameScript,
//  DummyScene, AudioHelper onBallHitBowlingPit   BowlingPitTrigger (its id)                  GameScript,
//  DummyScene, Ball, MinSpeed onPinKnockDown        Scoreboard (a plain count)                  AudioHelper
//  onGutterBall          Ball, on first gutter contact               GameScript
//  onSpare, onGutterUI,  Scoreboard                                  AudioHelper
//    onStrike
//  onToggleAudio         PausePanel                                  AudioVolume
//  onFlick               FlickScript                                 HumanPlayer
#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

#include <array>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace fb {
class Transform;
}

namespace BowlingKit {

namespace hub_detail {
using Key = std::array<unsigned char, 2 * sizeof(void*)>;
template <class F> Key keyOf(F f) {
    static_assert(sizeof(F) <= sizeof(Key));
    Key k{};
    std::memcpy(k.data(), &f, sizeof(F));
    return k;
}
template <class F> F fromKey(const Key& k) {
    F f;
    std::memcpy(&f, k.data(), sizeof(F));
    return f;
}
} // namespace hub_detail

/// One event of the hub: a list of handlers called in order.
template <class... Args> class HubEvent {
  public:
    HubEvent() { m_entries.reserve(16); }

    template <class T, class U> void subscribe(U* owner, void (T::*fn)(Args...)) {
        T* o = owner;
        m_entries.push_back({o, hub_detail::keyOf(fn), &callMember<T>, nullptr, true});
    }
    template <class T, class U> void unsubscribe(U* owner, void (T::*fn)(Args...)) {
        T* o = owner;
        remove(o, hub_detail::keyOf(fn), &callMember<T>);
    }
    /// A free handler identified by `key` (any pointer the caller chooses): tests and tools.
    void subscribe(const void* key, std::function<void(Args...)> fn) {
        m_entries.push_back(
            {key, {}, nullptr, std::make_shared<std::function<void(Args...)>>(std::move(fn)), true});
    }
    void unsubscribe(const void* key) { remove(key, {}, nullptr); }

    void raise(Args... args) {
        const size_t n = m_entries.size();
        if (n == 0) return;
        struct Depth {
            HubEvent& e;
            explicit Depth(HubEvent& ev) : e(ev) { ++e.m_depth; }
            ~Depth() {
                if (--e.m_depth == 0 && e.m_dead) e.compact();
            }
        } depth(*this);
        for (size_t i = 0; i < n; ++i) {
            // Read the entry before the call: a handler may subscribe and move the storage.
            const Entry& en = m_entries[i];
            if (!en.live) continue;
            if (en.call) {
                const Call call = en.call;
                const void* owner = en.owner;
                const hub_detail::Key fn = en.fn;
                call(owner, fn, args...);
            } else {
                const auto free = en.free;
                (*free)(args...);
            }
        }
    }
    int count() const {
        int n = 0;
        for (const auto& e : m_entries)
            n += e.live ? 1 : 0;
        return n;
    }
    void clear() {
        if (m_depth == 0) {
            m_entries.clear();
            return;
        }
        for (auto& e : m_entries)
            e.live = false;
        m_dead = true;
    }

  private:
    using Call = void (*)(const void* owner, const hub_detail::Key& fn, Args... args);
    struct Entry {
        const void* owner;
        hub_detail::Key fn;
        Call call;
        std::shared_ptr<std::function<void(Args...)>> free;
        bool live;
    };
    template <class T> static void callMember(const void* owner, const hub_detail::Key& fn, Args... args) {
        auto f = hub_detail::fromKey<void (T::*)(Args...)>(fn);
        (static_cast<T*>(const_cast<void*>(owner))->*f)(args...);
    }
    void remove(const void* owner, const hub_detail::Key& fn, Call call) {
        for (size_t i = m_entries.size(); i-- > 0;) {
            Entry& e = m_entries[i];
            if (!e.live || e.owner != owner || e.fn != fn || e.call != call) continue;
            if (m_depth == 0) {
                m_entries.erase(m_entries.begin() + long(i));
            } else {
                e.live = false;
                e.free.reset();
                m_dead = true;
            }
            return;
        }
    }
    void compact() {
        std::erase_if(m_entries, [](const Entry& e) { return !e.live; });
        m_dead = false;
    }

    std::vector<Entry> m_entries;
    int m_depth = 0;
    bool m_dead = false;
};

/// One line of a component's subscription list: `listen(event, &T::handler)`.
struct Listen {
    void* event;
    hub_detail::Key fn;
    void (*toggle)(const Listen& self, fb::Component* owner, bool on);
};

template <class T, class... Args> Listen listen(HubEvent<Args...>& event, void (T::*fn)(Args...)) {
    return {&event, hub_detail::keyOf(fn), [](const Listen& self, fb::Component* owner, bool on) {
                auto& e = *static_cast<HubEvent<Args...>*>(self.event);
                auto f = hub_detail::fromKey<void (T::*)(Args...)>(self.fn);
                T* o = static_cast<T*>(owner);
                if (on)
                    e.subscribe(o, f);
                else
                    e.unsubscribe(o, f);
            }};
}

/// The hub events a component listens to, written once: `on()` in its
/// onEnable subscribes each handler in list order, `off()` in its onDisable
/// removes them. Switching on twice (or off twice) does nothing more.
class Subscriptions {
  public:
    Subscriptions(fb::Component* owner, std::initializer_list<Listen> links)
        : m_owner(owner), m_links(links) {}
    Subscriptions(const Subscriptions&) = delete;
    Subscriptions& operator=(const Subscriptions&) = delete;

    void on() { toggle(true); }
    void off() { toggle(false); }
    bool isOn() const { return m_on; }

  private:
    void toggle(bool on) {
        if (m_on == on) return;
        m_on = on;
        for (const Listen& l : m_links)
            l.toggle(l, m_owner, on);
    }

    fb::Component* m_owner;
    std::vector<Listen> m_links; // made with the component, never changed
    bool m_on = false;
};

// Handler types, one per event (the event's argument list).
using OnStartStar = HubEvent<float>;
using OnSpawnPlayers = HubEvent<int, int>;
/// offlineMode, levelToLoad, nomPlayers, nomAI
using OnConnect = HubEvent<bool, int, int, int>;
using OnSetPins = HubEvent<bool>;
using OnSweepPins = HubEvent<>;
using OnDisconnect = HubEvent<>;
/// frameIndex, throwIndex, score, gutterBall, playerIndex
using OnSetScore = HubEvent<int, int, int, bool, int>;
using OnButtonPress = HubEvent<const std::string&>;
using OnSetActiveBall = HubEvent<fb::Transform*>;
using OnResetPlayer = HubEvent<int>;
using OnPlayerTurn = HubEvent<int>;
using OnFadeOut = HubEvent<>;
using OnFadeIn = HubEvent<>;
using OnFireBall = HubEvent<>;
using OnGameStart = HubEvent<>;
using OnShowTitleCard = HubEvent<const std::string&>;
using OnGamePause = HubEvent<bool>;
using OnGameOver = HubEvent<bool>;
using OnResetPin = HubEvent<>;
using OnRemovePin = HubEvent<>;
using OnPinDown = HubEvent<>;
using OnBallHitBowlingPit = HubEvent<const std::string&>;
using OnPinKnockDown = HubEvent<int>;
using OnGutterBall = HubEvent<>;
using OnSpareUI = HubEvent<>;
using OnGutterUI = HubEvent<>;
using OnStrikeUI = HubEvent<>;
using OnToggleAudio = HubEvent<>;
/// start, end (screen pixels), pow: the swipe's duration in seconds
using OnFlick = HubEvent<fb::Vec3, fb::Vec3, float>;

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
