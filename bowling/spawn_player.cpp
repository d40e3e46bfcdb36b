/*
 * Fills a starting game scene from the stored match settings: players first, the pin rack last.
 * Each spawned player leads to a recount of the players in the scenes and a new startGame event.
 * Further spawning can also be asked for through the onSpawnPlayers event, while the component is
 * enabled.
 */
#include "bowling/spawn_player.h"

#include "bowling/event_hub.h"
#include "bowling/game_script.h"
#include "bowling/match.h"
#include "bowling/players.h"
#include "engine/core/engine.h"
#include "engine/core/prefs.h"

namespace BowlingKit {

void NetworkSpawnPlayer::onEnable() { m_hub.on(); }
void NetworkSpawnPlayer::onDisable() { m_hub.off(); }

void NetworkSpawnPlayer::onStart() {
    const auto match = readMatch(engine().prefs());
    // onSpawnPlayers starts at player 2, so the first human has to be made here.
    spawnPlayer(1);
    onSpawnPlayers(match.humans, match.computers);
}

fb::SceneObject* NetworkSpawnPlayer::spawnObject(const std::string& str, fb::Vec3 pos) {
    const fb::Template* t = engine().resources().findTemplate(str);
    if (!t) {
        log().error("NetworkSpawnPlayer: no template named '", str, "'");
        return nullptr;
    }
    return &scene().spawn(*t, pos, fb::Quat::identity());
}

void NetworkSpawnPlayer::spawnPlayer(int playerID) {
    spawnObject("HumanPlayer" + std::to_string(playerID), spawnLoc);
    updateNomPlayersRPC();
}

void NetworkSpawnPlayer::spawnAI(int) {
    const auto match = readMatch(engine().prefs());
    std::string name = "AIPlayer" + std::to_string(match.difficulty);
    // Checked before spawning, so that an unknown stored difficulty still gives an opponent.
    if (!engine().resources().findTemplate(name)) {
        log().error("NetworkSpawnPlayer: no computer template '", name, "'; using the default difficulty");
        name = "AIPlayer1";
    }
    spawnObject(name, spawnLoc);
    updateNomPlayersRPC();
}

void NetworkSpawnPlayer::onSpawnPlayers(int localHumansToSpawn, int nomAI) {
    const int humans = std::min(localHumansToSpawn, kMaxPlayers);
    for (int n = 2; n <= humans; ++n)
        spawnPlayer(n);
    // Computers get only the seats the humans leave. Player 1 holds a seat even if humans is 0,
    // hence the max.
    for (int i = 0; i < nomAI && i < kMaxPlayers - std::max(humans, 1); ++i)
        spawnAI(i);
    spawnObject("Pins1", {0, 0, 0});
}

void NetworkSpawnPlayer::updateNomPlayersRPC() {
    // Counts the players really present instead of adding one, so a failed spawn is not counted.
    // The count is set before startGame, so listeners find it up to date.
    std::vector<BasePlayer*> players;
    engine().scenes().findComponents(players);
    if (auto* game = engine().scenes().findComponent<GameScript>()) game->nomPlayers = int(players.size());
    BaseGameManager::startGame();
}

} // namespace BowlingKit
