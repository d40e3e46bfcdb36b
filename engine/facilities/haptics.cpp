/*
 * Records haptic requests and plays them as rumble on the first game controller that opens. pop,
 * vibrate and cancel each log and record first, then call rumble, so a request is kept even when
 * there is no device. SDL is started by the first rumble if initialise() has not run before, and a
 * controller is looked for again on each rumble while none is open.
 */
#include "engine/facilities/haptics.h"

#include <SDL.h>

namespace fb {

Haptics::Haptics(Engine& engine) : m_engine(engine) { m_requests.reserve(kRecordLimit); }

Haptics::~Haptics() {
    // The controller is closed before its subsystem shuts down, and the subsystem is released only
    // if this object started it.
    if (m_controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(m_controller));
    if (m_sdlStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

Haptics& Haptics::of(Engine& engine) { return engine.systemOrAdd<Haptics>(); }

void Haptics::initialise() {
    if (m_initialised) return;
    // Set before the attempt, so a failed start is not tried again on every rumble.
    m_initialised = true;
    if (m_engine.config().headless) return; // recorded only
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        m_engine.log().debug("haptics: no controller support (", SDL_GetError(), ")");
        return;
    }
    m_sdlStarted = true;
    openController();
}

void Haptics::openController() {
    if (!m_sdlStarted || m_controller) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
            m_controller = c;
            m_engine.log().debug("haptics: rumbling on '", SDL_GameControllerName(c), "'");
            return;
        }
    }
}

void Haptics::record(Kind kind, int ms) {
    // Dropping the older half at once keeps the list within its reserved capacity and avoids
    // shifting it on each new request.
    if (m_requests.size() >= kRecordLimit)
        m_requests.erase(m_requests.begin(), m_requests.begin() + kRecordLimit / 2);
    m_requests.push_back({kind, ms, m_engine.time().realtime()});
}

void Haptics::rumble(int ms, float strength) {
    if (!m_initialised) initialise();
    if (!m_controller) openController();
    if (!m_controller) return;
    auto* c = static_cast<SDL_GameController*>(m_controller);
    // An unplugged controller leaves a stale handle; it is closed and another one is tried for
    // this same request.
    if (!SDL_GameControllerGetAttached(c)) {
        SDL_GameControllerClose(c);
        m_controller = nullptr;
        openController();
        if (!m_controller) return;
        c = static_cast<SDL_GameController*>(m_controller);
    }
    // Strength must lie in 0 to 1 to fit 16 bits: 0.6 gives about 39321 for both motors.
    const Uint16 level = Uint16(strength * 0xFFFF);
    SDL_GameControllerRumble(c, level, level, Uint32(ms < 0 ? 0 : ms));
}

void Haptics::pop() {
    m_engine.log().debug("haptics: pop (", kPopMs, " ms)");
    record(Kind::Pop, kPopMs);
    rumble(kPopMs, 0.6f);
}

void Haptics::vibrate(int ms) {
    if (ms < 0) ms = 0;
    m_engine.log().debug("haptics: vibrate ", ms, " ms");
    record(Kind::Vibrate, ms);
    rumble(ms, 1.0f);
}

void Haptics::cancel() {
    m_engine.log().debug("haptics: cancel");
    record(Kind::Cancel, 0);
    // In SDL a rumble of zero strength stops the one in progress.
    rumble(0, 0.0f);
}

} // namespace fb
