#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "slicing/soap_cut.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace fb::slicing {
namespace {

struct Soap {
    test::TestEngine t{buildSoapCut};
    Soap() { t.step(); }
    SoapCuttingGameManager& gm() { return *t.engine().scenes().findComponent<SoapCuttingGameManager>(); }
    KnifeController& knife() { return *gm().knifeController; }
    float z() { return knife().transform().localPosition().z; }
    /// Waits for the knife to reach its line's start.
    void arrive() {
        for (int i = 0; i < 300 && !knife().allowControl; ++i)
            t.step();
    }
    /// A vertical drag over the soap.
    void drag(float fromY, float toY) {
        const float x = t.engine().screen().width * 0.5f;
        t.drag({x, fromY}, {x, toY}, 0.6f);
    }
};

TEST(SoapCut, TheKnifeTravelsToTheLineAndOnlyThenFollowsVerticalDragsWithinTheLine) {
    Soap s;
    EXPECT_EQ(s.gm().positionIndex, 0);
    EXPECT_FALSE(s.knife().allowControl);
    EXPECT_FALSE(s.knife().sliceCollider->isTrigger); // solid while travelling
    const Vec3 travelling = s.knife().transform().position();
    s.t.press({640, 200}); // while travelling a drag does not steer the knife
    s.t.move({640, 260});
    EXPECT_NEAR(s.knife().transform().localPosition().x, 0, 0.3f);
    EXPECT_NE(s.knife().transform().position(), travelling);
    s.t.release({640, 260});
    s.arrive();
    EXPECT_TRUE(s.knife().sliceCollider->isTrigger);
    EXPECT_NEAR(s.knife().transform().position().x, s.gm().firstPositions[0]->transform().position().x,
                0.06f);

    s.drag(500, 200); // downwards: stops at the line's start
    EXPECT_FLOAT_EQ(s.z(), kLineStart);
    s.drag(250, 330);
    EXPECT_GT(s.z(), kLineStart);
    EXPECT_LT(s.z(), kLineEnd);
    s.drag(100, 700);
    s.drag(100, 700);
    EXPECT_LE(s.z(), kLineEnd); // stops at the far end (where the next line begins)
}

TEST(SoapCut, CrumbsTheBladeMeetsJumpAndEachFinishLeadsToTheNextLineUntilTheSoapIsDone) {
    Soap s;
    s.arrive();
    int jumped = 0;
    for (int i = 0; i < 4 && s.gm().positionIndex == 0; ++i)
        s.drag(100, 650); // up: through the line to its end
    for (auto& piece : s.gm().Layers[0]->transform().children())
        jumped += !piece->object().get<RigidBody>()->isKinematic;
    EXPECT_GT(jumped, 3);
    EXPECT_EQ(s.gm().positionIndex, 1);
    EXPECT_FALSE(s.knife().allowControl);

    s.arrive();
    for (int i = 0; i < 4 && s.gm().positionIndex == 1; ++i)
        s.drag(100, 650);
    EXPECT_EQ(s.gm().positionIndex, 2);
    EXPECT_TRUE(s.gm().soap->enabled());
    s.t.advance(2.1f);
    EXPECT_FALSE(s.gm().soap->enabled()); // two seconds after the third line began

    const int loads = s.t.engine().scenes().loadCount();
    s.arrive();
    for (int i = 0; i < 4 && s.t.logged("soap cut: the soap is finished") == false; ++i)
        s.drag(100, 650);
    EXPECT_TRUE(s.t.logged("soap cut: the soap is finished"));
    s.t.advance(1.1f);
    EXPECT_EQ(s.t.engine().scenes().loadCount(), loads + 1); // a new bar
    EXPECT_EQ(s.gm().positionIndex, 0);
}

} // namespace
} // namespace fb::slicing
