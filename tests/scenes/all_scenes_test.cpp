// Every built scene of the game, driven by random input for a while: nothing
// crashes and nothing logs an error the scene did not expect. A new scene in
// the build list gets this test for free.
#include "app/build_list.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

using namespace fb;

namespace {

std::vector<int> builtScenes() {
    std::vector<int> out;
    BuildList list = makeBuildList();
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i)->recipe) out.push_back(i);
    return out;
}

class EveryScene : public ::testing::TestWithParam<int> {};

TEST_P(EveryScene, SurvivesRandomInput) {
    test::TestEngine t(makeBuildList(), GetParam());
    t.muteLog();
    Random rng(uint64_t(GetParam()) + 7);
    const int w = t.engine().screen().width, h = t.engine().screen().height;
    for (int i = 0; i < 300; ++i) {
        Vec2 p{rng.range(0.0f, float(w)), rng.range(0.0f, float(h))};
        switch (rng.range(0, 6)) {
        case 0:
            t.tap(p);
            break;
        case 1:
            t.drag(p, {rng.range(0.0f, float(w)), rng.range(0.0f, float(h))}, 0.1f);
            break;
        case 2:
            t.tilt(rng.insideUnitSphere());
            break;
        case 3:
            t.engine().input().shake();
            break;
        default:
            t.step();
        }
        if (t.engine().scenes().activeIndex() != GetParam()) break; // left the scene: done
    }
    for (const auto& line : t.log().lines())
        EXPECT_NE(line.level, LogLevel::Error) << "scene " << GetParam() << ": " << line.text;
}

INSTANTIATE_TEST_SUITE_P(BuildList, EveryScene, ::testing::ValuesIn(builtScenes()),
                         [](const auto& info) { return "Scene" + std::to_string(info.param); });

} // namespace
