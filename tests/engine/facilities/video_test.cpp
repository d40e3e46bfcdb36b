/*
 * Checks video playback timing against a synthetic clip whose painter counts its calls and writes
 * the frame index into a pixel. A player goes from prepare() or play() into Preparing, becomes
 * ready after an engine step, and then advances with engine time.
 */
#include "engine/facilities/video.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace fb {
namespace {

// Red is index / 255, so the first byte of pixel (0, 0) reads back as the frame index. The painter
// keeps the raw counter pointer, so the counter must outlive every use of the clip.
std::shared_ptr<VideoClip> countingClip(int frames, int* painted) {
    auto clip = std::make_shared<VideoClip>();
    clip->width = 4;
    clip->height = 2;
    clip->frameRate = 10;
    clip->frameCount = frames;
    clip->paint = [painted](Image& img, int index, int) {
        ++*painted;
        img.set(0, 0, Color(float(index) / 255.0f, 0, 0, 1));
    };
    return clip;
}

TEST(VideoPlayer, PreparesThenPlaysEachFrameOnceAndFinishesOnTheLast) {
    int painted = 0;
    VideoPlayer* player = nullptr;
    test::TestEngine t([&](Scene& s) { player = &s.createObject("Intro").add<VideoPlayer>(); });
    player->clip = countingClip(5, &painted);
    t.step();
    player->prepare();
    EXPECT_EQ(player->state(), VideoPlayer::State::Preparing);
    EXPECT_EQ(player->frame(), 0);
    EXPECT_EQ(player->texture()->width(), 4);
    t.step();
    EXPECT_TRUE(player->isPrepared());
    player->play();
    t.advance(0.25f); // 10 frames a second
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->frame(), 2);
    EXPECT_EQ(player->texture()->image().pixel(0, 0)[0], 2);
    // 0.75 s in total is past the clip's 0.5 s, so the player holds the last index, 4.
    t.advance(0.5f);
    EXPECT_TRUE(player->finished());
    EXPECT_EQ(player->frame(), 4);
    EXPECT_EQ(painted, 5); // every frame painted once, when due
}

TEST(VideoPlayer, PlayBeforePrepareWaitsAndLoopingWraps) {
    int painted = 0;
    VideoPlayer* player = nullptr;
    test::TestEngine t([&](Scene& s) { player = &s.createObject("Loop").add<VideoPlayer>(); });
    player->clip = countingClip(3, &painted);
    player->isLooping = true;
    t.step();
    player->play();
    EXPECT_EQ(player->state(), VideoPlayer::State::Preparing);
    t.step();
    EXPECT_TRUE(player->isPlaying());
    // 0.45 s less one 0.3 s lap leaves 0.15 s, which at 10 frames a second is frame 1.
    t.advance(0.45f);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->frame(), 1); // 0.45 s into a 0.3 s loop
}

TEST(VideoPlayer, AClipWithoutAPainterStaysIdleWithAnError) {
    VideoPlayer* player = nullptr;
    test::TestEngine t([&](Scene& s) { player = &s.createObject("Broken").add<VideoPlayer>(); });
    t.muteLog();
    player->clip = std::make_shared<VideoClip>();
    t.step();
    player->play();
    t.step();
    EXPECT_EQ(player->state(), VideoPlayer::State::Idle);
    EXPECT_TRUE(t.logged("the clip has no painter"));
}

} // namespace
} // namespace fb
