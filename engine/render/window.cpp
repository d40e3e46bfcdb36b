/*
 * Ties an SDL window and its OpenGL ES context to an engine. Creation builds both, then copies the
 * real size and mode into the engine's screen. After that each pollEvents() drains SDL's queue
 * through handle(), which turns events into input calls, and then applies what the game changed in
 * engine.screen(). The cached members hold the last state applied, so that step acts on
 * differences alone; the cached sizes also scale mouse and touch positions.
 */
#include "engine/render/window.h"

#include "engine/render/gl_renderer.h"

#include <GLES3/gl32.h>
#include <SDL.h>
#include <cstdlib>
#include <cstring>

namespace fb {

namespace {

// Letters, digits and function keys are mapped by offset, which needs both SDL's codes and the
// matching Key enumerators to run consecutively: SDLK_c is SDLK_a + 2, so it becomes Key::A + 2.
// Unlisted keys give None, which handle() does not pass on.
Key mapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Num0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return Key::Escape;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_LSHIFT:
        return Key::LeftShift;
    case SDLK_RSHIFT:
        return Key::RightShift;
    case SDLK_LCTRL:
        return Key::LeftCtrl;
    case SDLK_RCTRL:
        return Key::RightCtrl;
    case SDLK_LALT:
        return Key::LeftAlt;
    case SDLK_RALT:
        return Key::RightAlt;
    default:
        return Key::None;
    }
}

// SDL numbers middle 2 and right 3, while the input side gets right as 1 and middle as 2, so
// subtracting one would swap them. Other buttons give -1, which the caller drops.
int mouseButtonIndex(uint8_t b) {
    switch (b) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

const char* orientationName(Orientation o) {
    switch (o) {
    case Orientation::Landscape:
        return "landscape";
    case Orientation::Portrait:
        return "portrait";
    default:
        return "any";
    }
}

} // namespace

std::unique_ptr<Window> Window::create(Engine& engine, const WindowConfig& config) {
    Log& log = engine.log();
    // The driver is chosen when the video subsystem starts, so this hint has to come before
    // SDL_InitSubSystem.
    if (config.headless && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Touches arrive as touches; the mouse is the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log.error("Window: cannot start SDL video: ", SDL_GetError());
        return nullptr;
    }
    // Made only after SDL video has started, because the destructor quits that subsystem
    // unconditionally; every early return from here on is balanced by it.
    std::unique_ptr<Window> w(new Window(engine, config));

    // These attributes shape the window's pixel format, so they must be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8); // the renderer draws straight into this surface
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.headless) flags |= SDL_WINDOW_HIDDEN;
    if (config.resizable && !config.headless) flags |= SDL_WINDOW_RESIZABLE;
    if (config.fullScreen && !config.headless) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    // Newest context first: 3.2 (compute, and the rest), then 3.1, then 3.0.
    static const int kMinors[] = {2, 1, 0};
    // The window is made once, on the first pass, and kept; later passes retry just the context.
    // If 3.2 and 3.1 are refused, the third pass asks the same window for 3.0.
    for (int minor : kMinors) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
        if (!w->m_window) {
            w->m_window =
                SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 std::max(1, config.width), std::max(1, config.height), flags);
            if (!w->m_window) {
                log.error("Window: cannot create a window: ", SDL_GetError());
                return nullptr; // the destructor quits the video subsystem
            }
        }
        w->m_context = SDL_GL_CreateContext(w->m_window);
        if (w->m_context) break;
    }
    if (!w->m_context) {
        log.error("Window: no OpenGL ES 3 context: ", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->m_window, w->m_context);
    SDL_GL_SetSwapInterval(config.vsync && !config.headless ? 1 : 0);
    // Cached state is matched to the engine before applyScreenSettings() below, so full screen is
    // not applied twice and an orientation already set is not logged. Keep-awake is not copied, so
    // a value set before creation takes effect in that call.
    w->m_fullScreen = config.fullScreen && !config.headless;
    engine.screen().fullScreen = w->m_fullScreen;
    w->m_orientation = engine.screen().orientation;
    w->refreshSize();
    w->updateTilt(); // a device lying flat: gravity along -z
    log.info("Window: ", w->glVersion(), " (", SDL_GetCurrentVideoDriver(), "), ", w->m_drawW, "x",
             w->m_drawH);
    w->applyScreenSettings();
    return w;
}

// Order matters: the renderer frees its GPU objects while the context still exists, then the
// context goes before its window, and the subsystem last. The null checks cover a creation that
// stopped halfway.
Window::~Window() {
    if (m_renderer) m_renderer->releaseGpu();
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string Window::glVersion() const {
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return v ? v : "unknown";
}

void Window::swapBuffers() {
    if (!m_window) return;
    SDL_GL_SwapWindow(m_window);
    if (m_renderer) m_renderer->surfaceSwapped();
}

bool Window::surfaceKeepsPicture() const {
    // The off-screen driver draws into a single-buffered surface: a swap leaves it as it is.
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") == 0;
}

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(m_window, title.c_str()); }

// Both the cached flag and the engine's end up with what really happened. If SDL refuses the
// switch, m_fullScreen keeps its old value and overwrites the request, so applyScreenSettings()
// does not retry it on every poll.
void Window::setFullScreen(bool on) {
    if (m_config.headless) {
        m_engine.screen().fullScreen = m_fullScreen = false;
        return;
    }
    if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) m_fullScreen = on;
    m_engine.screen().fullScreen = m_fullScreen;
    refreshSize();
}

void Window::resize(int width, int height) {
    SDL_SetWindowSize(m_window, std::max(1, width), std::max(1, height));
    refreshSize();
}

// SDL reports window points and drawable pixels separately: on a display scaled by 2, a 1280x720
// window has a 2560x1440 drawable, and the engine gets the latter.
void Window::refreshSize() {
    SDL_GetWindowSize(m_window, &m_winW, &m_winH);
    SDL_GL_GetDrawableSize(m_window, &m_drawW, &m_drawH);
    // Without a usable drawable size the window size stands in, with a floor of 1, so the engine
    // never sees a zero dimension.
    if (m_drawW <= 0 || m_drawH <= 0) {
        m_drawW = std::max(1, m_winW);
        m_drawH = std::max(1, m_winH);
    }
    Screen& s = m_engine.screen();
    s.width = m_drawW;
    s.height = m_drawH;
    float ddpi = 0;
    if (!m_config.headless &&
        SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(m_window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
        s.dpi = ddpi;
}

void Window::applyScreenSettings() {
    Screen& s = m_engine.screen();
    if (s.fullScreen != m_fullScreen) setFullScreen(s.fullScreen);
    if (s.keepAwake != m_keepAwake) {
        m_keepAwake = s.keepAwake;
        if (m_keepAwake)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }
    if (s.orientation != m_orientation) {
        m_orientation = s.orientation;
        m_engine.log().info("Window: orientation request '", orientationName(m_orientation),
                            "' noted; the desktop window keeps its shape (use --size for portrait)");
    }
}

Vec2 Window::toScreen(float x, float y) const {
    // SDL: window points, y down. Ours: drawable pixels, y up.
    float sx = m_winW > 0 ? float(m_drawW) / float(m_winW) : 1.0f;
    float sy = m_winH > 0 ? float(m_drawH) / float(m_winH) : 1.0f;
    // With a 1280x720 window and a 2560x1440 drawable, the point (100, 50) becomes (200, 1440 -
    // 100) = (200, 1340).
    return {x * sx, float(m_drawH) - y * sy};
}

// Finds the slot holding this SDL finger id, or with `create` claims the lowest free one.
// m_fingers[i] has meaning only while m_fingerUsed[i] is set. With nine touches down a tenth gets
// -1, and its moves and release then match no slot either.
int Window::fingerSlot(int64_t id, bool create) {
    // Input finger 0 is the mouse; touches use 1..9.
    for (int i = 1; i < 10; ++i)
        if (m_fingerUsed[i] && m_fingers[i] == id) return i;
    if (!create) return -1;
    for (int i = 1; i < 10; ++i)
        if (!m_fingerUsed[i]) {
            m_fingerUsed[i] = true;
            m_fingers[i] = id;
            return i;
        }
    return -1;
}

void Window::updateTilt() {
    // Arrows stand in for tilting the device: 0.5 g along x and y, the rest on -z.
    float x = (m_arrows[1] ? 0.5f : 0.0f) - (m_arrows[0] ? 0.5f : 0.0f);
    float y = (m_arrows[2] ? 0.5f : 0.0f) - (m_arrows[3] ? 0.5f : 0.0f);
    // Keeps the vector 1 g long: right and up held give about (0.5, 0.5, -0.707), no arrows give
    // (0, 0, -1). Opposite arrows cancel out.
    float z = -std::sqrt(std::max(0.0f, 1.0f - x * x - y * y));
    m_engine.input().setAcceleration({x, y, z});
}

void Window::handle(const void* ev) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(ev);
    Input& in = m_engine.input();
    switch (e.type) {
    case SDL_QUIT:
        m_engine.quit();
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            refreshSize();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            m_engine.focus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            m_engine.focus(false);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            m_engine.quit();
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) in.mouseMove(toScreen(float(e.motion.x), float(e.motion.y)));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int b = mouseButtonIndex(e.button.button);
        if (b >= 0 && e.button.which != SDL_TOUCH_MOUSEID)
            in.mouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, toScreen(float(e.button.x), float(e.button.y)));
        break;
    }
    case SDL_MOUSEWHEEL: {
        // preciseY carries fractional scrolling; the whole-step y serves when it is zero. A
        // flipped wheel reports the opposite sign, so 1.5 becomes -1.5.
        float steps = e.wheel.preciseY != 0 ? e.wheel.preciseY : float(e.wheel.y);
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
        in.mouseWheel(steps);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Normalised 0..1 with y down.
        Vec2 p{e.tfinger.x * float(m_drawW), (1.0f - e.tfinger.y) * float(m_drawH)};
        // Only a press may claim a slot; a move or release of an unknown finger yields -1 and is
        // dropped.
        int slot = fingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (slot < 0) break;
        if (e.type == SDL_FINGERDOWN)
            in.fingerDown(slot, p);
        else if (e.type == SDL_FINGERMOTION)
            in.fingerMove(slot, p);
        else {
            in.fingerUp(slot, p);
            m_fingerUsed[slot] = false;
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Auto-repeat is ignored, so holding F11 toggles once and holding Space shakes once.
        if (e.key.repeat) break;
        const bool down = e.type == SDL_KEYDOWN;
        const SDL_Keycode k = e.key.keysym.sym;
        if (k == SDLK_F11 && down) toggleFullScreen();
        Key key = mapKey(k);
        if (key != Key::None) in.keyEvent(key, down);
        // The index order must match m_arrows and its use in updateTilt(). Releases are recorded
        // too, so letting go of the arrows returns the tilt to flat.
        int arrow = k == SDLK_LEFT ? 0 : k == SDLK_RIGHT ? 1 : k == SDLK_UP ? 2 : k == SDLK_DOWN ? 3 : -1;
        if (arrow >= 0) {
            m_arrows[arrow] = down;
            updateTilt();
        }
        if (k == SDLK_SPACE && down) in.shake();
        break;
    }
    default:
        break;
    }
}

bool Window::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        handle(&e);
    // Runs after the queue is empty: an F11 toggle in this batch has already brought both
    // full-screen flags into line, so it is not undone here.
    applyScreenSettings();
    return !m_engine.quitRequested();
}

} // namespace fb
