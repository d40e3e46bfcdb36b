// The toys' own menu icons: each painted one is filled and unlike every
// other toy's (a toy without a painter shows its letter tile).
#include "app/build_list.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fb;

namespace {

float coverage(const Image& img) {
    float s = 0;
    for (size_t i = 3; i < img.pixels.size(); i += 4)
        s += float(img.pixels[i]) / 255.0f;
    return s / float(img.width * img.height);
}

float difference(const Image& a, const Image& b) {
    float d = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        d += std::fabs(float(a.pixels[i]) - float(b.pixels[i]));
    return d / (255.0f * float(a.pixels.size()));
}

TEST(MenuIcons, EachToyPaintsItsOwnFilledIcon) {
    std::vector<app::MenuEntry> toys;
    for (const auto& toy : menuEntries())
        if (toy.icon) toys.push_back(toy);
    ASSERT_FALSE(toys.empty());
    std::vector<Image> icons;
    for (const auto& toy : toys) {
        icons.push_back(toy.icon(64));
        EXPECT_EQ(icons.back().width, 64) << toy.scene;
        EXPECT_GT(coverage(icons.back()), 0.7f) << toy.scene;
    }
    for (size_t i = 0; i < icons.size(); ++i)
        for (size_t j = i + 1; j < icons.size(); ++j)
            EXPECT_GT(difference(icons[i], icons[j]), 0.02f) << toys[i].scene << " vs " << toys[j].scene;
}

} // namespace
