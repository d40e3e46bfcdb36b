/*
 * Compares the drawn icons pixel by pixel to show that they differ from one another, come out the
 * same on every call, and fall back to a letter tile for unknown names.
 */
#include "app/icons.h"

#include <gtest/gtest.h>

namespace fb::app {
namespace {

// Mean absolute difference scaled to 0..1: values that are all 51 apart give 0.2. Both images must
// have the same size, as the loop runs over a's pixels.
float difference(const Image& a, const Image& b) {
    float d = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        d += std::fabs(float(a.pixels[i]) - float(b.pixels[i]));
    return d / (255.0f * float(a.pixels.size()));
}

TEST(ShellIcons, EveryNamedIconIsItsOwnPictureAndUnknownNamesGetALetterTile) {
    std::vector<Image> icons;
    for (const std::string& name : iconNames())
        icons.push_back(icon(name, 64));
    for (size_t i = 0; i < icons.size(); ++i)
        for (size_t j = i + 1; j < icons.size(); ++j)
            EXPECT_GT(difference(icons[i], icons[j]), 0.01f) << iconNames()[i] << " vs " << iconNames()[j];
    // Relies on "gear" being the second entry of iconNames().
    EXPECT_EQ(difference(icon("gear", 64), icons[1]), 0.0f); // the same every time
    EXPECT_EQ(difference(icon("nothing", 64), paint::letterIcon("nothing", 64)), 0.0f);
}

} // namespace
} // namespace fb::app
