/*
 * Carries the choice made in the menu across a scene load: connect writes the player counts to the
 * preferences and loads the level, and readMatch turns the stored numbers into a list of templates
 * to spawn. ConnectEnabler makes one ConnectManager active and shares it through a static
 * reference.
 */
#include "bowling/match.h"

#include "bowling/event_hub.h"
#include "engine/core/engine.h"
#include "engine/core/prefs.h"

namespace BowlingKit {

fb::Ref<ConnectManager> ConnectEnabler::K_CONNECT_MANAGER;

namespace {
fb::StaticReset s_reset([] { ConnectEnabler::K_CONNECT_MANAGER.reset(); });
} // namespace

MatchSetup readMatch(const fb::Prefs& prefs) {
    MatchSetup m;
    const int humans = prefs.getInt("HumansToSpawn", 0);
    const int ai = prefs.getInt("AisToSpawn", 0);
    m.difficulty = prefs.getInt("AIDifficultyX", 1);
    m.humans = std::clamp(humans, 1, kMaxPlayers);
    // People take their places first and computers get what is left: with two places, 2 stored
    // humans and 1 stored computer give 2 and 0.
    m.computers = std::clamp(ai, 0, kMaxPlayers - m.humans);
    for (int n = 1; n <= m.humans; ++n)
        m.players.push_back("HumanPlayer" + std::to_string(n));
    for (int i = 0; i < m.computers; ++i)
        m.players.push_back("AIPlayer" + std::to_string(m.difficulty));
    return m;
}

void ConnectManager::onCreate() {
    engine().scenes().dontDestroyOnLoad(object());
    if (auto* o = engine().scenes().find("LobbyPlayerGT"))
        if (auto* l = o->get<Label>()) playersInRoomLbl = l;
}

void ConnectManager::onEnable() { m_hub.on(); }
void ConnectManager::onDisable() { m_hub.off(); }

void ConnectManager::connect(bool, int levelToLoad, int nomHumans, int nomAI) {
    m_aiToSpawn = nomAI;
    m_nomHumans = nomHumans;
    m_levelToLoad = levelToLoad;
    auto& prefs = engine().prefs();
    prefs.setInt("AisToSpawn", nomAI);
    prefs.setInt("HumansToSpawn", nomHumans);
    engine().scenes().load(levelToLoad);
}

void ConnectManager::onConnectionLost() {
    if (engine().scenes().activeIndex() != 0) engine().scenes().load(0);
}

void ConnectEnabler::onStart() {
    // A shared manager from an earlier scene wins, so this enabler's own one is not activated
    // here.
    if (K_CONNECT_MANAGER || !connectManger) return;
    connectManger->object().setActive(true);
    K_CONNECT_MANAGER = connectManger;
}

} // namespace BowlingKit

void DestroyIfNoNetwork::onStart() { scene().destroy(object()); }
