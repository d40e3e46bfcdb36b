// Match set-up: what the bowling menu stores and what a game scene spawns.
//
// The menu raises `connect(offline, level, humans, computers)`; the
// persistent ConnectManager stores the match in the preferences
// ("HumansToSpawn", "AisToSpawn") and loads the alley. When the alley starts,
// NetworkSpawnPlayer (spawn_player.h) reads them back with `readMatch` and
// spawns "HumanPlayer1", "HumanPlayer2" / "AIPlayer<difficulty>" and "Pins1".
//
// Contracts
//  - One human always (0 stored also gives one), at most `kMaxPlayers` players.
//  - "AIDifficultyX" (default 1) names the computer's template; a difficulty
//    without a template is logged and the computer is left out.
//  - A single ConnectManager lives from its first activation to the end of the
//    run (ConnectEnabler keeps it unique).
#pragma once

#include "bowling/event_hub.h"
#include "bowling/widgets.h"
#include "engine/core/component.h"

#include <string>
#include <vector>

namespace fb {
class Prefs;
class Resources;
} // namespace fb

namespace BowlingKit {

constexpr int kMaxPlayers = 2;
/// Difficulty indices that have a computer template ("AIPlayer0" ...).
constexpr int kDifficulties = 3;

struct MatchSetup {
    int humans = 1;
    int computers = 0;
    int difficulty = 1;
    /// Templates to spawn at the players' spawn point, in order.
    std::vector<std::string> players;
    /// Template of the rack, spawned at the origin.
    std::string pins = "Pins1";
};
/// The match stored in `prefs`.
MatchSetup readMatch(const fb::Prefs& prefs);

class ConnectManager : public fb::Component {
  public:
    int MAX_PLAYERS = 2;
    fb::Ref<Label> playersInRoomLbl;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

    void connect(bool offlineMode, int levelToLoad, int nomHumans, int nomAI);
    void disconnect() {}
    void handleOfflineMode() { m_playersInRoom = 1; }
    /// Networking callbacks of online play: nothing offline.
    void onJoinedRoom() {}
    void onJoinedLobby() {}
    void onRandomJoinFailed() {}
    /// A lost connection goes back to the start scene.
    void onConnectionLost();

    int levelToLoad() const { return m_levelToLoad; }
    int playersInRoom() const { return m_playersInRoom; }

  private:
    int m_levelToLoad = 0;
    int m_playersInRoom = 0;
    int m_aiToSpawn = 0;
    int m_nomHumans = 0;
    bool m_useShotClock = false;
    Subscriptions m_hub{this,
                        {listen(BaseGameManager::onConnect, &ConnectManager::connect),
                         listen(BaseGameManager::onDisconnect, &ConnectManager::disconnect)}};
};

class ConnectEnabler : public fb::Component {
  public:
    static fb::Ref<ConnectManager> K_CONNECT_MANAGER;
    fb::Ref<ConnectManager> connectManger;

    void onStart() override;
};

/// Marks objects that only online play shows. No behaviour.
class HideIfOnline : public fb::Component {};

} // namespace BowlingKit

/// Destroys its own object when the scene starts (objects of online play).
class DestroyIfNoNetwork : public fb::Component {
  public:
    void onStart() override;
};
