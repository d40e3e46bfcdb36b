/*
 * Checks the pin's outline, the mesh turned from it, and the order of its stripe bands.
 */
#include "bowling/bowling_look.h"
#include "engine/content/mesh_makers.h"

#include <gtest/gtest.h>

namespace BowlingKit {
namespace {

TEST(PinLook, PinIsRealSizeStandsOnItsBaseAndItsStripesLieOnIt) {
    const auto prof = pinProfile();
    float rMax = 0, yMax = 0, yMin = 1;
    for (fb::Vec2 p : prof)
        rMax = std::max(rMax, p.x), yMax = std::max(yMax, p.y), yMin = std::min(yMin, p.y);
    EXPECT_NEAR(yMax, kPinHeight, 1e-4f);
    EXPECT_EQ(yMin, 0);
    // A radius of 0.0605 makes 0.121 across, with 0.002 allowed either way.
    EXPECT_NEAR(rMax, 0.0605f, 0.002f); // 0.12 across at the belly
    auto mesh = fb::content::lathe(prof, 24);
    EXPECT_NEAR(mesh->bounds().min().y, 0, 1e-5f);
    float last = 0;
    // Each band must start beyond the end of the one before, so none touch or overlap.
    for (fb::Vec2 band : pinStripeBands()) {
        EXPECT_LT(last, band.x);
        EXPECT_LT(band.x, band.y);
        last = band.y;
    }
    EXPECT_LT(last, 1);
}

} // namespace
} // namespace BowlingKit
