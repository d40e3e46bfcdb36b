#include "app/ui_handler.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/prefs.h"
#include "engine/facilities/haptics.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "slicing/knife_slice.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace fb::slicing {
namespace {

struct Game {
    test::TestEngine t{buildKnifeSlice};
    GameManagerfc* gm = nullptr;
    knife* kn = nullptr;
    Menu* menu = nullptr;

    Game() {
        t.engine().prefs().setInt("Vibrate", 1); // the settings bar reads it when the scene starts
        t.step();
        find();
    }
    void find() {
        gm = t.engine().scenes().findComponent<GameManagerfc>();
        kn = t.engine().scenes().findComponent<knife>();
        menu = t.engine().scenes().findComponent<Menu>();
    }
    Sliceable& block() { return *gm->_sliceable; }
    float knifeY() { return kn->transform().position().y; }
    /// A point off the start panel and the settings bar.
    Vec2 middle() { return {t.engine().screen().width * 0.06f, t.engine().screen().height * 0.08f}; }
    int count(std::string_view suffix) {
        int n = 0;
        for (SceneObject* o : t.scene().roots())
            n += !o->destroyed() && o->name().ends_with(suffix);
        return n;
    }
    /// Steps until `done` holds or `seconds` have passed; true if it held.
    template <class F> bool until(F&& done, float seconds) {
        for (float s = 0; s < seconds; s += t.frameTime()) {
            if (done()) return true;
            t.step();
        }
        return done();
    }
};

TEST(KnifeSlice, HoldingBringsTheKnifeDownAndCutsASliceThatVanishesThreeSecondsLater) {
    Game g;
    Sliceable* first = &g.block();
    ASSERT_TRUE(first->object().get<MeshRenderer>()->mesh == first->_meshes[0] ||
                first->object().get<MeshRenderer>()->mesh == first->_meshes[1]);

    // Before Start nothing moves, whatever the finger does.
    g.t.press(g.middle());
    g.t.advance(0.3f);
    g.t.release(g.middle());
    EXPECT_FLOAT_EQ(g.knifeY(), kKnifeUp);
    EXPECT_FLOAT_EQ(first->transform().position().x, 0.35f);

    g.menu->StartGame();
    EXPECT_FALSE(g.menu->object().activeSelf());
    g.t.step();
    const float x0 = first->transform().position().x;
    EXPECT_GT(x0, 0.35f); // sliding at the first block's own speed
    g.t.advance(1.0f);    // its front end passes under the blade

    // A held finger above the stroke's top does not pause the block yet.
    g.t.press(g.middle());
    EXPECT_FALSE(g.kn->GetMoving());
    EXPECT_GT(g.knifeY(), kStrokeTop);
    const float x1 = first->transform().position().x;
    g.t.step();
    EXPECT_GT(first->transform().position().x, x1);
    ASSERT_TRUE(g.until([&] { return g.knifeY() <= kStrokeTop; }, 1));
    g.t.step();
    const float paused = first->transform().position().x;
    g.t.step();
    EXPECT_FLOAT_EQ(first->transform().position().x, paused);

    // The blade reaches the board: the block is cut in two.
    ASSERT_TRUE(g.until([&] { return g.gm->_sliceable.get() != first; }, 2)) << g.knifeY();
    Sliceable& rest = g.block();
    EXPECT_EQ(rest._speed, 0.1f); // not the first block's speed
    EXPECT_TRUE(rest._gameStarted);
    EXPECT_EQ(rest._master.get(), g.kn);
    EXPECT_EQ(rest.object().layer(), kCutLayer);
    for (Vec3 p : rest.object().get<MeshRenderer>()->mesh->positions)
        EXPECT_LE(rest.transform().transformPoint(p).x, kKnifeX + 1e-3f);
    EXPECT_EQ(g.count(" upper hull"), 1);
    SceneObject* piece = nullptr;
    for (SceneObject* o : g.t.scene().roots())
        if (o->name().ends_with(" upper hull")) piece = o;
    ASSERT_TRUE(piece);
    EXPECT_TRUE(piece->get<RigidBody>());
    EXPECT_EQ(piece->get<MeshRenderer>()->materials.size(), 2u); // the crust, then the crumb

    const float cutAt = piece->get<MeshRenderer>()->worldBounds().center.x;
    EXPECT_GT(cutAt, kKnifeX);
    Ref<SceneObject> thrown = piece; // the blade may cut it again on its way
    g.t.release(g.middle());
    g.t.advance(0.5f);
    for (SceneObject* o : g.t.scene().roots()) {
        if (o->name().ends_with(" upper hull")) { // thrown off, away from the blade
            EXPECT_GT(o->get<MeshRenderer>()->worldBounds().center.x, cutAt + 0.2f) << o->name();
        }
    }
    g.t.advance(kPieceLife - 0.4f);
    EXPECT_FALSE(thrown.get());
    EXPECT_EQ(g.count("Sliceable upper hull"), 0);
    EXPECT_EQ(g.t.errors(), 0);
}

TEST(KnifeSlice, TheGamePastTheEndFadesOutAndTheSceneReloadsASecondLater) {
    Game g;
    g.menu->StartGame();
    g.t.step();
    const int loads = g.t.engine().scenes().loadCount();
    g.block().transform().setPosition({kEndX + 0.01f, 6.2f, kKnifeZ});
    g.t.step();
    EXPECT_FALSE(g.kn->GetGameStarted());
    EXPECT_FALSE(g.block()._gameStarted);
    g.t.step();
    EXPECT_TRUE(g.gm->_trans->trans->isInState("Close"));
    g.t.press(g.middle()); // the knife stays where it is
    EXPECT_FLOAT_EQ(g.knifeY(), kKnifeUp);

    g.t.advance(0.9f);
    EXPECT_EQ(g.t.engine().scenes().loadCount(), loads);
    g.t.release(g.middle());
    g.t.advance(0.2f);
    g.find();
    ASSERT_TRUE(g.gm);
    EXPECT_EQ(g.t.engine().scenes().loadCount(), loads + 1);
    EXPECT_TRUE(g.menu->object().activeSelf()); // the start panel again
    EXPECT_FLOAT_EQ(g.block().transform().position().x, 0.35f);
}

TEST(KnifeSlice, ACutSkipsTriggersAndObjectsThePlaneMissesAndNeverCutsAPieceTwice) {
    Game g;
    Scene& scene = g.t.scene();
    auto under = [&](const char* name, float fromX, float toX, bool trigger,
                     Vec3 colliderSize) -> SceneObject& {
        auto& o = scene.createObject(name);
        o.setLayer(kCutLayer);
        o.transform().setPosition({(fromX + toX) * 0.5f, 6.4f, kKnifeZ + 0.6f});
        o.add<MeshRenderer>().mesh = content::box({toX - fromX, 0.4f, 0.3f});
        auto& box = o.add<BoxCollider>();
        box.size = colliderSize;
        box.isTrigger = trigger;
        return o;
    };
    // Beyond the blade, with a collider that reaches under it.
    SceneObject& beyond = under("Beyond", kKnifeX + 0.02f, kKnifeX + 0.5f, false, {1.2f, 0.4f, 0.3f});
    SceneObject& ghost = under("Ghost", kKnifeX - 0.3f, kKnifeX + 0.3f, true, {0.6f, 0.4f, 0.3f});
    Sliceable* first = &g.block();
    first->transform().setPosition({kKnifeX - 0.6f, 6.126f, kKnifeZ});
    g.kn->transform().setPosition({kKnifeX, kKnifeDown, kKnifeZ + 0.3f}); // the blade over all three

    g.kn->Cut();
    g.kn->Cut(); // the cut block is still there until the frame ends
    EXPECT_TRUE(first->object().destroyed());
    EXPECT_EQ(g.count("Sliceable upper hull"), 1);
    EXPECT_EQ(g.count("Sliceable lower hull"), 1);
    EXPECT_FALSE(beyond.destroyed());
    EXPECT_FALSE(ghost.destroyed());
    EXPECT_EQ(g.count("Beyond upper hull") + g.count("Ghost upper hull"), 0);
}

TEST(KnifeSlice, TheBladeInsideABlockBuzzesOnlyWhileVibrationIsOn) {
    Game g;
    auto& haptics = Haptics::of(g.t.engine());
    g.menu->StartGame();
    ASSERT_TRUE(app::UIHandler::isOnVibrate);
    haptics.clearRequests();
    g.t.advance(1.0f); // the block reaches the blade's line
    g.t.press(g.middle());
    ASSERT_TRUE(g.until([&] { return !haptics.requests().empty(); }, 2));
    g.t.release(g.middle());
    g.t.advance(1.5f);

    app::UIHandler::isOnVibrate = false;
    haptics.clearRequests();
    g.t.press(g.middle());
    g.t.advance(1.5f);
    g.t.release(g.middle());
    EXPECT_TRUE(haptics.requests().empty());
    app::UIHandler::isOnVibrate = true;
}

} // namespace
} // namespace fb::slicing
