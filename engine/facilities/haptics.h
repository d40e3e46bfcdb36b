// Haptics: short vibrations as feedback for pops, clicks and buzzes.
//
//     auto& h = Haptics::of(engine());
//     h.initialise();          // once per scene start is fine (idempotent)
//     h.pop();                 // a short pop
//     h.vibrate(1000);         // one second
//     h.cancel();
//
// Contracts
//  - On the desktop a game controller's rumble stands in for the phone's
//    motor (SDL game controller rumble) when one is plugged in; otherwise, and
//    always in a headless engine, the request is only recorded.
//  - Every request is logged at debug level ("haptics: vibrate 40 ms",
//    "haptics: pop (20 ms)", "haptics: cancel") and kept in `requests()` with
//    the real time it was made, for tests and the headless runner; the record
//    keeps the last `kRecordLimit` requests (at the limit the older half goes)
//    in storage reserved up front, so a buzz allocates nothing.
//  - Requests before initialise() are honoured as well (they initialise).
//  - Whether the player allowed vibration is the caller's switch to test.
#pragma once

#include "engine/core/engine.h"

#include <vector>

namespace fb {

class Haptics : public System {
  public:
    static constexpr int kPopMs = 20;
    static constexpr size_t kRecordLimit = 1024;

    enum class Kind { Pop, Vibrate, Cancel };
    struct Request {
        Kind kind;
        int ms;      // 0 for cancel
        double time; // engine real time, seconds
    };

    explicit Haptics(Engine& engine);
    ~Haptics() override;
    static Haptics& of(Engine& engine);

    void initialise();
    bool initialised() const { return m_initialised; }
    /// A controller is open and rumbles.
    bool hasDevice() const { return m_controller != nullptr; }

    void pop();
    void vibrate(int ms);
    void cancel();

    const std::vector<Request>& requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

  private:
    void record(Kind kind, int ms);
    void rumble(int ms, float strength);
    void openController();

    Engine& m_engine;
    std::vector<Request> m_requests;
    void* m_controller = nullptr; // SDL_GameController
    bool m_initialised = false;
    bool m_sdlStarted = false;
};

} // namespace fb
