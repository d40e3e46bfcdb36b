/*
 * Checks the software painter, the pictures built with it and the cache that keeps pictures on
 * disk. Areas are measured by summing alpha, and the painter's block shortcuts are compared byte
 * for byte with a plain loop over the pixels. Pictures and textures are judged by chosen pixels
 * and by the mean difference between two images. The cache tests count how often the paint
 * callback runs, which tells a file that was read back from one that was painted again.
 */
#include "engine/content/pictures.h"
#include "engine/content/shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

using namespace fb;
using namespace fb::paint;

namespace {

// Alpha is every fourth byte, starting at 3. White paint on a clear image leaves each pixel's
// coverage in alpha, so the sum is the painted area in pixels.
float alphaSum(const Image& img) {
    float s = 0;
    for (size_t i = 3; i < img.pixels.size(); i += 4)
        s += img.pixels[i] / 255.0f;
    return s;
}

// Mean absolute difference of all channels, 0..1.
float difference(const Image& a, const Image& b) {
    // Both images must have the same size, because b is read with a's indices, and a must not be
    // empty, because its size is the divisor.
    float d = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        d += std::fabs(float(a.pixels[i]) - float(b.pixels[i]));
    return d / (255.0f * float(a.pixels.size()));
}

TEST(Paint, FilledCircleCoversItsAreaWithSoftEdges) {
    // Fractional radii and an off-centre position keep the edge from lining up with the pixel
    // grid. For r = 5.5 the area is about 95, so the tolerance is under half a pixel.
    for (float r : {5.5f, 20.0f, 31.3f}) {
        Image img = make(80, 80);
        circle(img, {40.2f, 39.7f}, r, Color::white());
        EXPECT_NEAR(alphaSum(img), kPi * r * r, kPi * r * r * 0.005f) << r;
    }
    Image img = make(64, 64);
    circle(img, {32, 32}, 20, Color::white());
    int partial = 0;
    // Each comparison adds 0 or 1. The rim is about 126 pixels long, so 60 partly covered ones is
    // a modest demand.
    for (size_t i = 3; i < img.pixels.size(); i += 4)
        partial += img.pixels[i] > 0 && img.pixels[i] < 255;
    EXPECT_GT(partial, 60); // antialiased rim
    EXPECT_EQ(pixel(img, 32, 32).a, 1.0f);
    EXPECT_EQ(pixel(img, 2, 2).a, 0.0f);
}

// The painter skips and fills whole blocks far from an edge; that must give
// exactly what sampling every pixel gives, also for distance estimates (a
// thin ellipse), shapes larger than the image or cut by it, wide soft edges
// and gradients painted over a picture.
TEST(Paint, BlocksPaintExactlyWhatEveryPixelWouldGet) {
    namespace sdf = fb::content::sdf;
    // The star is centred on its own origin, so the case below shifts the pixel by {64, 64} before
    // measuring. The lambda holds a reference, so the outline must outlive the table.
    const auto star = fb::content::starOutline(7, 20, 52);
    struct Case {
        const char* name;
        std::function<float(Vec2)> dist;
        // The shape's own bounds, without the soft edge: a circle at x = 70 with radius 45 starts
        // at 25. The painter has to reach past this by half the softness itself.
        Rect area;
        // Width in pixels of the band over which coverage falls from 1 to 0, centred on the edge.
        float softness;
    };
    const Case cases[] = {
        {"circle",
         [](Vec2 p) {
             return sdf::circle(p, {70, 60}, 45);
         },
         {25, 15, 90, 90},
         1},
        {"thin ellipse",
         [](Vec2 p) {
             return sdf::ellipse(p, {60, 70}, {4, 40});
         },
         {56, 30, 8, 80},
         1},
        {"wide ellipse",
         [](Vec2 p) {
             return sdf::ellipse(p, {64, 64}, {60, 9});
         },
         {4, 55, 120, 18},
         1},
        {"star",
         [&](Vec2 p) {
             return sdf::polygon(p - Vec2{64, 64}, star);
         },
         {12, 12, 104, 104},
         1},
        {"past the image",
         [](Vec2 p) {
             return sdf::box(p, {64, 64}, {90, 40}, 12);
         },
         {0, 0, 128, 128},
         1},
        {"soft box",
         [](Vec2 p) {
             return sdf::box(p, {50, 80}, {30, 20}, 6);
         },
         {20, 60, 60, 40},
         9},
        {"ring",
         [](Vec2 p) {
             // Taking the absolute distance to a circle of 40 and subtracting 7 leaves a band from
             // 33 to 47. Its inside is hollow, so a block in the middle must be skipped, not
             // filled.
             return std::fabs(sdf::circle(p, {64, 64}, 40)) - 7;
         },
         {17, 17, 94, 94},
         1.5f},
    };
    for (const Case& c : cases) {
        // A half-clear background with stripes, so a block blended twice, skipped or filled with a
        // single colour changes the bytes.
        Image base = make(128, 128, Color(0.2f, 0.5f, 0.1f, 0.4f));
        for (int x = 0; x < 128; x += 9)
            rect(base, {float(x), 0, 3, 128}, Color(1, 0, 0, 0.7f));
        const Brush brush = Brush::radial({40, 90}, 90, Color(1, 1, 0, 0.9f), Color(0, 0.3f, 1, 0.6f));
        Image blocks = base, every = base;
        shape(blocks, c.area, c.dist, brush, c.softness);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                // Sampling happens at the pixel's centre, so the painter must use the same
                // half-pixel offset to match.
                Vec2 p{float(x) + 0.5f, float(y) + 0.5f};
                // With a softness of 9, a distance of -4.5 gives full coverage, 0 gives 0.5, 1.8
                // gives 0.3 and 4.5 gives none.
                float cov = clamp01(0.5f - c.dist(p) / c.softness);
                if (cov > 0) blendPixel(every, x, y, brush.at(p), cov);
            }
        // Compares exact bytes with no tolerance, so the painter's arithmetic and rounding must
        // match this loop's.
        EXPECT_EQ(blocks.pixels, every.pixels) << c.name;
    }
    // The soft shadow's filled inside, the same way: blur 10 is a sigma of 5,
    // painted out to 16 pixels beyond the rectangle (cut by the image here).
    Image blocks = make(128, 128, Color(1, 1, 1, 0.3f)), every = blocks;
    shadow(blocks, {10, 20, 100, 90}, 14, 10, Color(0, 0, 0, 0.5f));
    // The rectangle spans 10 to 110 across and 20 to 110 upwards. Sixteen pixels more gives -6 to
    // 126 and 4 to 126, and the left side is cut at 0.
    for (int y = 4; y < 126; ++y)
        for (int x = 0; x < 126; ++x) {
            float d = sdf::box({float(x) + 0.5f, float(y) + 0.5f}, {60, 65}, {50, 45}, 14);
            // A straight edge blurred by a Gaussian: half strength on the edge, about 0.16 one
            // sigma (5 pixels) outside, and about 0.0007 at 16 pixels, where painting stops.
            blendPixel(every, x, y, Color(0, 0, 0, 0.5f), 0.5f * std::erfc(d / (5 * 1.41421356f)));
        }
    EXPECT_EQ(blocks.pixels, every.pixels);
}

TEST(Paint, RingAndPolygonAreas) {
    Image ringImg = make(100, 100);
    ring(ringImg, {50, 50}, 30, 6, Color::white());
    // The width of 6 is centred on the radius of 30, so the band runs from 27 to 33 and covers
    // about 1131 pixels.
    EXPECT_NEAR(alphaSum(ringImg), kPi * (33 * 33 - 27 * 27), 20);
    Image tri = make(64, 64);
    std::vector<Vec2> pts{{10, 10}, {50, 10}, {10, 50}};
    polygon(tri, pts, Color::white());
    EXPECT_NEAR(alphaSum(tri), 800, 8);
    Image thick = make(64, 64);
    line(thick, {10, 32}, {50, 32}, 6, Color::white());
    EXPECT_NEAR(alphaSum(thick), 40 * 6 + kPi * 9, 4); // two round caps
}

TEST(Paint, RoundedRectCornersAreClearAndPanelHasSoftShadow) {
    Image img = make(100, 60);
    roundedRect(img, {10, 10, 80, 40}, 15, Color::hex(0x3366FF));
    // The corner's arc is centred at {25, 25}. This pixel's centre is about 19.1 away from it,
    // beyond the radius of 15.
    EXPECT_EQ(pixel(img, 11, 11).a, 0.0f);
    EXPECT_EQ(pixel(img, 88, 48).a, 0.0f);
    EXPECT_EQ(pixel(img, 50, 30).a, 1.0f);
    EXPECT_EQ(pixel(img, 50, 11).a, 1.0f); // straight edges reach the rectangle's sides
    Image p = make(100, 60);
    // Rows count upwards, so an offset of -4 drops the shadow below the panel. The panel starts at
    // row 20, and the rows sampled next lie under it, where only the shadow is painted.
    panel(p, {20, 20, 60, 30}, 10, {.fill = Color::white(), .shadowBlur = 8, .shadowOffset = {0, -4}});
    float a1 = pixel(p, 50, 17).a, a2 = pixel(p, 50, 12).a, a3 = pixel(p, 50, 6).a;
    EXPECT_GT(a1, a2);
    EXPECT_GT(a2, a3);
    EXPECT_GT(a3, 0.0f);
    EXPECT_LT(pixel(p, 50, 17).r, 0.01f); // the shadow is dark
}

TEST(Paint, BlendingOverKeepsStraightColour) {
    Image img = make(4, 4);
    // Stored colours are not multiplied by alpha, so half-covering red on a clear pixel stays at
    // full red.
    blendPixel(img, 1, 1, Color(1, 0, 0, 0.5f));
    Color c = pixel(img, 1, 1);
    EXPECT_NEAR(c.r, 1, 1e-2f); // no dark fringe from the clear background
    EXPECT_NEAR(c.a, 0.5f, 1e-2f);
    // Alpha becomes 0.5 + 0.5 * 0.5 = 0.75. The old red keeps a weight of 0.25 and the new blue
    // has 0.5; divided by 0.75 these give 1/3 and 2/3.
    blendPixel(img, 1, 1, Color(0, 0, 1, 0.5f));
    c = pixel(img, 1, 1);
    EXPECT_NEAR(c.a, 0.75f, 1e-2f);
    EXPECT_NEAR(c.r, 1.0f / 3.0f, 1e-2f);
    EXPECT_NEAR(c.b, 2.0f / 3.0f, 1e-2f);
    Image grey = make(1, 1, Color::black());
    blendPixel(grey, 0, 0, Color(1, 1, 1, 0.5f));
    EXPECT_NEAR(pixel(grey, 0, 0).g, 0.5f, 1e-2f);
    // Multiplies the colours by alpha in place: blue goes from 2/3 to 2/3 * 0.75 = 0.5.
    premultiply(img);
    EXPECT_NEAR(pixel(img, 1, 1).b, 0.5f, 1e-2f);
    blendPixel(img, 9, 9, Color::red()); // outside: ignored
}

TEST(Paint, RowZeroIsTheBottom) {
    Image img = make(8, 32);
    linearGradient(img, {0, 0}, {0, 32}, Color::black(), Color::white());
    EXPECT_LT(img.pixels[0], 20);                      // first stored row: the bottom, dark
    EXPECT_GT(img.pixels[img.pixels.size() - 4], 235); // last stored row: the top, light
    // Each row rises by about 8 of 255 levels, so rounding cannot make two neighbours equal.
    for (int y = 1; y < 32; ++y)
        EXPECT_GT(pixel(img, 3, y).r, pixel(img, 3, y - 1).r);
    // A face smiles upright: its eyes sit above its mouth.
    Image face = emojiFace(64, 1);
    // Counts opaque dark pixels in the middle half of the face, with y1 excluded. Red is the
    // channel to test because it stays high from yellow through to red, so only the features fall
    // below 0.5.
    auto darkRows = [&](int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 16; x < 48; ++x)
                n += pixel(face, x, y).a > 0.5f && pixel(face, x, y).r < 0.5f;
        return n;
    };
    EXPECT_GT(darkRows(34, 42), 10); // eyes
    EXPECT_GT(darkRows(18, 30), 10); // mouth
    EXPECT_EQ(darkRows(44, 60), 0);  // nothing dark on the forehead
}

TEST(Pictures, EmojiFacesDifferByLevelAndWarmUp) {
    std::vector<Image> faces;
    for (int l = 0; l < 5; ++l)
        faces.push_back(emojiFace(96, l));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(pixel(faces[size_t(i)], 48, 48).a, 1.0f);
        EXPECT_EQ(pixel(faces[size_t(i)], 1, 1).a, 0.0f);
        // Starting at i + 1 compares each pair of levels once, which also shows that no two of
        // them look alike.
        for (int j = i + 1; j < 5; ++j)
            EXPECT_GT(difference(faces[size_t(i)], faces[size_t(j)]), 0.01f) << i << " vs " << j;
    }
    // Yellow to red: green falls with stress at a plain cheek-free spot.
    for (int l = 1; l < 5; ++l)
        EXPECT_LT(pixel(faces[size_t(l)], 48, 20 + 56).g, pixel(faces[size_t(l - 1)], 48, 76).g + 1e-3f);
    EXPECT_EQ(difference(emojiFace(96, 9), faces[4]), 0.0f); // levels clamp
}

TEST(Pictures, IconTilesAreRoundedFilledAndCarryTheirPicture) {
    // A null painter is allowed and leaves the bare tile, which serves as the reference for the
    // dotted one.
    Image plain = iconTile(64, Color::hex(0x6FD3FF), Color::hex(0x1E88E5), nullptr);
    Image dotted = iconTile(64, Color::hex(0x6FD3FF), Color::hex(0x1E88E5), [](UnitCanvas& c) {
        // Positions are fractions of the tile, so 0.5 lands on pixel 32 of 64.
        c.circle({0.5f, 0.5f}, 0.2f, Color::white());
    });
    EXPECT_GT(alphaSum(plain), 0.7f * 64 * 64);
    EXPECT_EQ(pixel(plain, 0, 63).a, 0.0f);                            // rounded corners
    EXPECT_GT(pixel(plain, 32, 55).b, pixel(plain, 32, 10).b - 1e-3f); // lighter at the top
    EXPECT_EQ(pixel(dotted, 32, 32), Color::white());
    EXPECT_GT(difference(plain, dotted), 0.01f);
    // A toy without a picture: a neutral tile whose letter depends on the name.
    Image a = letterIcon("apple", 64), z = letterIcon("zebra", 64), a2 = letterIcon("avocado", 64);
    // Both names start with the same letter, so identical pixels show that the rest of the name
    // has no influence.
    EXPECT_EQ(difference(a, a2), 0.0f);
    EXPECT_GT(difference(a, z), 0.005f);
    // An empty name has no first letter to draw, yet must still give a filled tile.
    EXPECT_GT(alphaSum(letterIcon("", 32)), 0.7f * 32 * 32);
}

TEST(Textures, PatternsHaveTheirStructure) {
    Image ch = checker(64, 64, 8, Color::white(), Color::black());
    EXPECT_EQ(pixel(ch, 0, 0).r, 1.0f);
    EXPECT_EQ(pixel(ch, 8, 0).r, 0.0f);
    EXPECT_EQ(pixel(ch, 8, 8).r, 1.0f);
    Image st = stripes(120, 4, 6, Color::white(), Color::black());
    int changes = 0;
    for (int x = 1; x < 120; ++x)
        changes += (pixel(st, x, 1).r > 0.5f) != (pixel(st, x - 1, 1).r > 0.5f);
    // Six pairs over 120 pixels make stripes 10 wide, so the colour changes at 10, 20 and so on up
    // to 110.
    EXPECT_EQ(changes, 11); // six pairs: 12 boundaries, one at the left edge
    // The band is given as fractions of the height: 0.2 to 0.3 of 100 rows covers row 25 but not
    // row 50.
    Image b = bands(4, 100, Color::white(), {{0.2f, 0.3f}}, Color::red());
    EXPECT_EQ(pixel(b, 1, 25).g, 0.0f);
    EXPECT_EQ(pixel(b, 1, 50).g, 1.0f);
    Image w1 = woodGrain(64, 64, Color::hex(0xE8C48E), Color::hex(0xB07C45), 4, 1);
    // Equal arguments must repeat the picture exactly, while a different last argument must change
    // the grain.
    EXPECT_EQ(difference(w1, woodGrain(64, 64, Color::hex(0xE8C48E), Color::hex(0xB07C45), 4, 1)), 0.0f);
    EXPECT_GT(difference(w1, woodGrain(64, 64, Color::hex(0xE8C48E), Color::hex(0xB07C45), 4, 2)), 0.005f);
    EXPECT_EQ(pixel(w1, 10, 10).a, 1.0f);
    Image n = noise(64, 64, 8);
    std::set<int> levels;
    for (size_t i = 0; i < n.pixels.size(); i += 4)
        levels.insert(n.pixels[i] / 32);
    EXPECT_GE(levels.size(), 4u);
    EXPECT_GE(confettiPalette().size(), 6u);
}

TEST(Textures, TextureAndSpriteWrappers) {
    TexturePtr t =
        makeTexture(make(32, 16, Color::red()), "red", TextureFilter::Nearest, TextureWrap::Repeat);
    EXPECT_EQ(t->width(), 32);
    EXPECT_EQ(t->name, "red");
    EXPECT_EQ(t->wrap, TextureWrap::Repeat);
    SpritePtr s = makeSprite(t, {0, 0, 16, 16});
    EXPECT_EQ(s->size(), Vec2(16, 16));
    EXPECT_EQ(s->name, "red");
    // No rectangle is given here, so the sprite must cover the whole image.
    SpritePtr whole = makeSprite(letterIcon("star", 48), "star", {8, 8, 8, 8});
    EXPECT_EQ(whole->size(), Vec2(48, 48));
    EXPECT_EQ(whole->border, Vec4(8, 8, 8, 8));
    EXPECT_EQ(whole->texture->filter, TextureFilter::Linear);
}

} // namespace

// ---------------------------------------------------------------- pictures kept between runs
namespace {

struct Folder {
    std::filesystem::path path;
    Folder() {
        // The running test's name keeps tests apart, so a Folder can only be made inside a test.
        // The same seed gives the same path again, so leftovers are cleared first. The folder
        // itself is not created; keptPicture has to do that.
        path = std::filesystem::temp_directory_path() /
               ("fb_kept_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path);
    }
    // Also runs when a failed assertion leaves the test early.
    ~Folder() { std::filesystem::remove_all(path); }
};

} // namespace

TEST(KeptPicture, PaintsOnceThenReadsTheSamePixelsBackAndRepaintsADamagedFile) {
    Folder dir;
    int painted = 0;
    auto paintIt = [&] {
        // The count is the only sign of whether keptPicture called the painter or read its file.
        ++painted;
        Image img = make(24, 16, Color(0.1f, 0.2f, 0.3f, 0.4f));
        circle(img, {12, 8}, 6, Color::white());
        return img;
    };
    const std::string folder = dir.path.string();
    const Image first = keptPicture(folder, "menu/icon/Bowling", paintIt);
    const Image again = keptPicture(folder, "menu/icon/Bowling", paintIt);
    EXPECT_EQ(painted, 1);
    EXPECT_EQ(again.width, 24);
    EXPECT_EQ(again.height, 16);
    EXPECT_EQ(again.pixels, first.pixels);
    // One file, named inside the folder whatever the name holds.
    ASSERT_TRUE(std::filesystem::exists(dir.path / "menu_icon_Bowling.pict"));
    // A default-constructed iterator marks the end, so this counts the entries. It also shows that
    // no helper file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
    // The slashes become underscores, so the dots can no longer climb out of the folder and the
    // result is one plain file name.
    keptPicture(folder, "../../escape", paintIt);
    EXPECT_TRUE(std::filesystem::exists(dir.path / ".._.._escape.pict"));

    // Damage of every kind is painted over: a flipped pixel, a cut file, a stranger's header.
    const auto file = dir.path / "menu_icon_Bowling.pict";
    const auto size = std::filesystem::file_size(file);
    auto flip = [&](std::streamoff at) {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(at);
        const char c = char(f.get());
        // Reading moved the position on by one, so it is set back to overwrite the same byte. A
        // file stream also needs a seek between reading and writing.
        f.seekp(at);
        // XOR with a nonzero value always changes the byte. The stream closes when the lambda
        // returns, so the damage is on disk before the next read.
        f.put(char(c ^ 0x5a));
    };
    const std::function<void()> damages[] = {
        [&] { flip(std::streamoff(size) - 5); }, // a pixel
        [&] { std::filesystem::resize_file(file, size - 1); },
        [&] { flip(12); }, // the build id: another build's picture
        [&] { flip(0); },
    };
    for (const auto& d : damages) {
        // Each round starts from a sound file, because the round before it had the picture written
        // again.
        d();
        const int before = painted;
        EXPECT_EQ(keptPicture(folder, "menu/icon/Bowling", paintIt).pixels, first.pixels);
        // Exactly one more call shows that the damage was noticed; the pixels alone would not, as
        // a fresh painting and an intact file look the same.
        EXPECT_EQ(painted, before + 1);
        EXPECT_EQ(std::filesystem::file_size(file), size); // kept anew
    }
    // Without a folder nothing is kept.
    const int before = painted;
    keptPicture("", "menu/icon/Bowling", paintIt);
    keptPicture("", "menu/icon/Bowling", paintIt);
    // Two calls, two paintings: nothing is remembered in memory either.
    EXPECT_EQ(painted, before + 2);
}
