// The window's event pump: SDL events in, engine input out.
#include "gl_fixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace fb::test {
namespace {

using WindowEvents = GlTest;

// SDL_PushEvent copies the event into SDL's queue, so the address of this by-value parameter is
// enough. The window takes it up only at the next pollEvents call.
void push(SDL_Event e) { SDL_PushEvent(&e); }

// Type and state come from the same flag so that they can't disagree. Zeroing the rest leaves the
// repeat count at 0, so the event reads as a fresh press, not as auto-repeat.
SDL_Event key(SDL_Keycode k, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

TEST_F(WindowEvents, MouseAndTouchArriveWithABottomLeftOrigin) {
    start([](Scene&) {});
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20; // SDL counts from the top
    push(e);
    ASSERT_TRUE(window->pollEvents());
    engine->frame(1.0f / 60);
    Input& in = engine->input();
    EXPECT_TRUE(in.pointerDown());
    EXPECT_EQ(in.pointerPosition(), Vec2(10, float(kH - 20)));

    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 77;
    // SDL gives finger positions as fractions of the window, with y counted from the top. A y of
    // 0.25 is therefore expected at kH * 0.75 above the bottom.
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    push(f);
    window->pollEvents();
    engine->frame(1.0f / 60);
    ASSERT_EQ(in.touchCount(), 2); // the mouse finger and the touch
    // The loop picks the touch by its nonzero id, as the mouse holds id 0, and so relies on no
    // order. The flag keeps the test from passing if no such touch turns up.
    bool found = false;
    for (int i = 0; i < in.touchCount(); ++i)
        if (in.touch(i).fingerId != 0) {
            found = true;
            EXPECT_EQ(in.touch(i).position, Vec2(kW * 0.5f, kH * 0.75f));
        }
    EXPECT_TRUE(found);
}

TEST_F(WindowEvents, ArrowsTiltSpaceShakesAndKeysMap) {
    start([](Scene&) {});
    Input& in = engine->input();
    EXPECT_NEAR(in.acceleration().z, -1, 1e-6f) << "lying flat";
    push(key(SDLK_LEFT, true));
    push(key(SDLK_UP, true));
    push(key(SDLK_a, true));
    window->pollEvents();
    engine->frame(1.0f / 60);
    EXPECT_FLOAT_EQ(in.acceleration().x, -0.5f);
    EXPECT_FLOAT_EQ(in.acceleration().y, 0.5f);
    // The tilt keeps unit length: with x at -0.5 and y at 0.5, z must shrink to about 0.71 in
    // size.
    EXPECT_NEAR(in.acceleration().length(), 1, 1e-5f);
    EXPECT_TRUE(in.key(Key::Left));
    EXPECT_TRUE(in.key(Key::A));
    // Both arrows are let go before the shake, so the resting vector is (0, 0, -1) again and any
    // difference measured below comes from the space key.
    push(key(SDLK_LEFT, false));
    push(key(SDLK_UP, false));
    push(key(SDLK_SPACE, true));
    window->pollEvents();
    engine->frame(1.0f / 60);
    EXPECT_TRUE(in.keyDown(Key::Space));
    EXPECT_GT((in.acceleration() - Vec3(0, 0, -1)).length(), 0.1f) << "the shake adds a burst";
}

TEST_F(WindowEvents, FocusAndQuitReachTheEngine) {
    start([](Scene&) {});
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(e);
    window->pollEvents();
    EXPECT_FALSE(engine->hasFocus());
    // Only the window sub-event changes; the type set above still holds. Focus is checked straight
    // after the poll, with no frame in between.
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    push(e);
    window->pollEvents();
    EXPECT_TRUE(engine->hasFocus());
    SDL_Event q{};
    q.type = SDL_QUIT;
    push(q);
    EXPECT_FALSE(window->pollEvents());
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(WindowEvents, ScreenSettingsAreAppliedAndSizeTracksTheSurface) {
    start([](Scene&) {});
    engine->screen().keepAwake = true;
    engine->screen().orientation = Orientation::Portrait;
    // The screen settings are plain fields, so each change needs a poll before SDL shows its
    // effect. The sense is inverted: keepAwake on means the screen saver is off.
    window->pollEvents();
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    EXPECT_TRUE(engine->log().contains("orientation request 'portrait'"));
    engine->screen().keepAwake = false;
    window->pollEvents();
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    EXPECT_EQ(engine->screen().width, kW);
    EXPECT_EQ(engine->screen().height, kH);
}

} // namespace
} // namespace fb::test

namespace fb::test {
namespace {

TEST_F(WindowEvents, WindowClosedBeforeTheEngineLeavesAnInertRenderer) {
    start([](Scene& s) { addCamera(s, {0, 0, -5}, {0, 0, 0}); });
    frame();
    // The engine and renderer outlive their window here. The next frame must still run, and both
    // ways of capturing must report failure by returning false.
    window.reset(); // the context goes first
    engine->frame(1.0f / 60);
    EXPECT_FALSE(engine->screenshot(::testing::TempDir() + "/fb_render_none.png"));
    Image img;
    EXPECT_FALSE(renderer->captureScreen(img));
}

} // namespace
} // namespace fb::test
