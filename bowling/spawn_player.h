// NetworkSpawnPlayer: builds the match when a bowling game scene starts.
//
// It spawns "HumanPlayer1", then the further humans and the computer stored
// in the preferences (see match.h), then the "Pins1" rack at the origin, and
// after every player sets the referee's player count and raises `startGame`.
//
// Contracts
//  - A template that is not registered logs an error; a computer difficulty
//    without a template falls back to the default difficulty's template.
//  - The computer player is spawned before the rack (it sees only the pins the
//    scene had before).
#pragma once

#include "bowling/event_hub.h"
#include "engine/core/component.h"

#include <string>

namespace BowlingKit {

class NetworkSpawnPlayer : public fb::Component {
  public:
    fb::Vec3 spawnLoc{0, 0, -0.21f};

    void onStart() override;
    void onEnable() override;
    void onDisable() override;

    void spawnPlayer(int playerID);
    void onSpawnPlayers(int localHumansToSpawn, int nomAI);
    void spawnAI(int i);
    fb::SceneObject* spawnObject(const std::string& str, fb::Vec3 pos);
    void updateNomPlayersRPC();
    void updateNomPlayers() { updateNomPlayersRPC(); }

  private:
    Subscriptions m_hub{this, {listen(BaseGameManager::onSpawnPlayers, &NetworkSpawnPlayer::onSpawnPlayers)}};
};

} // namespace BowlingKit
