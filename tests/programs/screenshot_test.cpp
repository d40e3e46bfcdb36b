// Screenshots either land whole or leave the target as it was, and say why.
#include "engine/render/texture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace fb;
namespace fs = std::filesystem;

namespace {

struct PngWrite : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("fb_png_" + std::to_string(::getpid()));
    Image img{64, 48, Color(0.2f, 0.6f, 1.0f, 1.0f)};
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string read(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    size_t entries() { return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator())); }
};

TEST_F(PngWrite, LandsWholeAndReadsBack) {
    img.set(3, 0, Color::red());
    std::string why;
    ASSERT_TRUE(img.savePng((dir / "a.png").string(), &why)) << why;
    Image back = Image::load((dir / "a.png").string());
    ASSERT_EQ(back.width, 64);
    EXPECT_EQ(back.pixels, img.pixels);
    EXPECT_EQ(entries(), 1u); // no temporary file left
}

TEST_F(PngWrite, FailuresSayWhyAndLeaveTheTargetAsItWas) {
    std::string why;
    EXPECT_FALSE(img.savePng("/dev/full", &why));
    EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
    struct stat st;
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));

    EXPECT_FALSE(img.savePng((dir / "missing" / "a.png").string(), &why));
    EXPECT_NE(why.find("No such file"), std::string::npos) << why;

    // A write that fails half-way (the file size limit) keeps the old picture.
    const fs::path target = dir / "old.png";
    std::ofstream(target) << "the old picture";
    Image big(1024, 1024);
    uint32_t noise = 2463534242u; // incompressible, so the PNG passes the limit
    for (uint8_t& b : big.pixels) {
        noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
        b = uint8_t(noise);
    }
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const bool written = big.savePng(target.string(), &why);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(written);
    EXPECT_NE(why.find("too large"), std::string::npos) << why;
    EXPECT_TRUE(read(target) == "the old picture");
    EXPECT_EQ(entries(), 1u);
}

} // namespace
