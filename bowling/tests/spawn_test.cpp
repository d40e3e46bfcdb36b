// The match a game scene builds from the stored preferences.
#include "bowling/event_hub.h"
#include "bowling/game_script.h"
#include "bowling/pins.h"
#include "bowling/players.h"
#include "bowling/spawn_player.h"
#include "engine/core/prefs.h"
#include "engine/physics/rigid_body.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

using namespace BowlingKit;

namespace {

/// Minimal templates: a player with a ball child, and a marker for the rack.
void registerTemplates(fb::Engine& e, std::initializer_list<const char*> computers) {
    // Makes a template builder. Index and kind are captured by value because the builder runs
    // later, when the object is spawned and this function has returned.
    auto player = [](int index, bool computer) {
        return [index, computer](fb::SceneObject& root) {
            // The two add calls return different types, so both are cast to the shared base to let
            // the conditional yield one reference.
            BasePlayer& p = computer ? static_cast<BasePlayer&>(root.add<AIPlayer>())
                                     : static_cast<BasePlayer&>(root.add<HumanPlayer>());
            p.playerIndex = index;
            root.scene().createObject("Ball", &root).add<Ball>();
        };
    };
    e.resources().addTemplate({"HumanPlayer1", player(0, false)});
    e.resources().addTemplate({"HumanPlayer2", player(1, false)});
    // Each computer takes index 1, the second seat. Names left out of the list stay unregistered,
    // which is how a test provokes a missing template.
    for (const char* name : computers)
        e.resources().addTemplate({name, player(1, true)});
    e.resources().addTemplate(
        {"Pins1", [](fb::SceneObject& root) { root.scene().createObject("Rack", &root); }});
}

// What a run leaves behind: root object names in scene order, game-start events, the player count
// held by GameScript, and logged errors.
struct Match {
    std::vector<std::string> spawned;
    int starts = 0;
    int players = 0;
    int errors = 0;
};

// Starts in an empty scene 0 so that templates, preferences and the listener are in place before
// scene 1 builds the match.
Match play(std::vector<std::pair<const char*, int>> stored, std::initializer_list<const char*> computers) {
    fb::BuildList b;
    b.set(0, "Start", [](fb::Scene& s) { s.createObject("Start"); });
    b.set(1, "Alley", [](fb::Scene& s) {
        s.createObject("Game").add<GameScript>();
        s.createObject("Spawner").add<NetworkSpawnPlayer>();
    });
    fb::test::TestEngine t(std::move(b), 0);
    t.muteLog();
    registerTemplates(t.engine(), computers);
    for (auto [k, v] : stored)
        t.engine().prefs().setInt(k, v);
    Match m;
    int key = 0;
    // Subscribed ahead of the load, otherwise starts raised while the match is being spawned would
    // be missed.
    BaseGameManager::onGameStart.subscribe(&key, [&] { ++m.starts; });
    t.engine().scenes().load(1);
    t.step();
    t.step();
    // Only roots are listed, so the balls and the rack's contents, being children, stay out. The
    // two objects the scene itself creates are filtered by name.
    for (auto* o : t.engine().scenes().active().roots())
        if (o->name() != "Game" && o->name() != "Spawner") m.spawned.push_back(o->name());
    m.players = t.engine().scenes().findComponent<GameScript>()->nomPlayers;
    m.errors = t.errors();
    return m;
}

TEST(NetworkSpawnPlayer, SpawnsTheStoredMatch) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> stored;
        std::vector<std::string> spawned;
        int errors;
    };
    // An absent preference differs from a stored zero: the first case stores nothing and still
    // gets one human. The difficulty is the number at the end of the template name, so 2 picks
    // AIPlayer2, while 7 has no template, costs one error and ends at AIPlayer1.
    const Case cases[] = {
        {"fresh install", {}, {"HumanPlayer1", "Pins1"}, 0},
        {"two humans",
         {{"HumansToSpawn", 2}, {"AisToSpawn", 0}},
         {"HumanPlayer1", "HumanPlayer2", "Pins1"},
         0},
        {"a hard computer",
         {{"HumansToSpawn", 1}, {"AisToSpawn", 1}, {"AIDifficultyX", 2}},
         {"HumanPlayer1", "AIPlayer2", "Pins1"},
         0},
        {"a stale difficulty falls back to the default one",
         {{"HumansToSpawn", 1}, {"AisToSpawn", 1}, {"AIDifficultyX", 7}},
         {"HumanPlayer1", "AIPlayer1", "Pins1"},
         1},
    };
    for (const auto& c : cases) {
        const Match m = play(c.stored, {"AIPlayer0", "AIPlayer1", "AIPlayer2"});
        EXPECT_EQ(m.spawned, c.spawned) << c.name;
        // The list also holds the rack, which is not a player, hence one less.
        EXPECT_EQ(m.players, int(c.spawned.size()) - 1) << c.name;
        EXPECT_EQ(m.starts, int(c.spawned.size()) - 1) << c.name; // once per player
        EXPECT_EQ(m.errors, c.errors) << c.name;
    }
}

TEST(NetworkSpawnPlayer, AMissingTemplateIsLoggedNotACrash) {
    // No computer template is registered, yet the human and the rack must still be spawned.
    const Match m = play({{"HumansToSpawn", 1}, {"AisToSpawn", 1}}, {});
    EXPECT_EQ(m.spawned, (std::vector<std::string>{"HumanPlayer1", "Pins1"}));
    EXPECT_EQ(m.errors, 2); // the difficulty's template and the default one
    EXPECT_EQ(m.players, 1);
}

TEST(NetworkSpawnPlayer, TheComputerFindsTheRackSpawnedAfterIt) {
    fb::BuildList b;
    b.set(0, "Alley", [](fb::Scene& s) {
        s.createObject("Game").add<GameScript>();
        s.createObject("Spawner").add<NetworkSpawnPlayer>();
    });
    fb::test::TestEngine t(std::move(b), 0);
    registerTemplates(t.engine(), {"AIPlayer1"});
    // Registered after the plain Pins1, and the test needs this one to be spawned, because the
    // plain rack holds no Pin to find.
    t.engine().resources().addTemplate({"Pins1", [](fb::SceneObject& root) {
                                            auto& p = root.scene().createObject("Pin", &root);
                                            p.transform().setLocalPosition({0.3f, 0, 18});
                                            // Keeps the pin from falling during the frames stepped
                                            // below.
                                            p.add<fb::RigidBody>().useGravity = false;
                                            p.add<Pin>();
                                        }});
    t.engine().prefs().setInt("AisToSpawn", 1);
    // The scene was already the starting one when the engine was built, before templates and
    // preferences were set. Loading it again builds the match with them.
    t.engine().scenes().reload();
    t.step();
    t.step();
    auto* ai = t.engine().scenes().findComponent<AIPlayer>();
    ASSERT_TRUE(ai);
    // Called once the rack exists, so the search has to cover pins that arrived after the computer
    // was spawned.
    ai->findClosestPin();
    EXPECT_EQ(ai->knownPins(), 1);
    EXPECT_FLOAT_EQ(ai->targetX(), 0.3f);
}

} // namespace
