// Window: the SDL2 window and its OpenGL ES 3 context, and the event pump
// that feeds the engine's input. Headless runs use the same class with
// `headless = true`: the same context, off screen, at the given size.
//
//   auto window = fb::Window::create(engine, {.title = "Fidgetbox"});
//   if (!window) return 1;                       // the reason is in the log
//   fb::GlRenderer::install(engine, *window);
//   while (window->pollEvents()) { engine.frame(dt); window->swapBuffers(); }
//
// Contracts
//  - create() makes the context current and sets engine.screen() width and
//    height to the drawable size in pixels (high-DPI aware). It returns null
//    (with an error in the log) when no window or context can be made.
//  - headless: SDL's "offscreen" video driver unless SDL_VIDEODRIVER names
//    another; no vsync; never shown.
//  - pollEvents() feeds input for the next frame and returns false once a quit
//    was asked for (window closed, engine.quit()). It maps:
//      mouse -> mouseButton/mouseMove/mouseWheel; touches -> finger*;
//      keys -> keyEvent; arrows also tilt the accelerometer (0.5 g per axis);
//      Space also shakes; F11 toggles full screen; focus -> engine.focus(bool).
//    Positions are pixels with the origin at the bottom left.
//  - Either may be destroyed first: a window that goes before the engine
//    has its renderer free its GPU objects first (it then draws nothing).
//  - pollEvents() also applies engine.screen(): fullScreen, keepAwake (screen
//    saver off) and orientation requests (logged once; the desktop ignores them),
//    and reads back the size after a resize.
#pragma once

#include "engine/core/engine.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace fb {

class GlRenderer;

struct WindowConfig {
    std::string title = "Fidgetbox";
    int width = 1280;
    int height = 720;
    bool headless = false;
    bool resizable = true;
    bool fullScreen = false;
    bool vsync = true;
};

class Window {
  public:
    static std::unique_ptr<Window> create(Engine& engine, const WindowConfig& config);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool pollEvents();
    void swapBuffers();

    bool headless() const { return m_config.headless; }
    /// True when the surface still holds the last picture after a swap.
    bool surfaceKeepsPicture() const;
    int drawableWidth() const { return m_drawW; }
    int drawableHeight() const { return m_drawH; }
    void setFullScreen(bool on);
    void toggleFullScreen() { setFullScreen(!m_fullScreen); }
    void setTitle(const std::string& title);
    /// "OpenGL ES 3.2 Mesa ..." and the like.
    std::string glVersion() const;
    /// Changes the size (headless: the off-screen surface's size).
    void resize(int width, int height);
    SDL_Window* sdlWindow() const { return m_window; }
    Engine& engine() const { return m_engine; }

  private:
    friend class GlRenderer;
    Window(Engine& engine, const WindowConfig& config) : m_engine(engine), m_config(config) {}
    void handle(const void* sdlEvent);
    void refreshSize();
    void applyScreenSettings();
    void updateTilt();
    Vec2 toScreen(float x, float y) const;
    int fingerSlot(int64_t sdlFinger, bool create);

    Engine& m_engine;
    WindowConfig m_config;
    GlRenderer* m_renderer = nullptr; // told before the context goes
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    int m_drawW = 0, m_drawH = 0, m_winW = 0, m_winH = 0;
    bool m_fullScreen = false;
    bool m_keepAwake = false;
    Orientation m_orientation = Orientation::Any;
    bool m_arrows[4] = {false, false, false, false}; // left right up down
    int64_t m_fingers[10];
    bool m_fingerUsed[10] = {};
};

} // namespace fb
