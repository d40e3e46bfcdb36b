// The headless loop: a fixed frame time, the script played before each
// frame, and only the frames that something looks at drawn (a script's
// screenshot, the run's closing screenshot, a component that asked with
// engine.requestDraw()). With `drawAlways` every frame is drawn.
//
//     HeadlessLoop loop(engine, script);
//     loop.frames = 600;
//     loop.run();
//
// The game steps the same way whether a frame is drawn or not, so a run's
// state never depends on what was looked at.
#pragma once

#include "programs/fidgetbox/recorder.h"
#include "programs/fidgetbox/script.h"

#include <functional>

namespace fb {

struct HeadlessLoop {
    HeadlessLoop(Engine& e, ScriptRunner& s, Recorder* r = nullptr) : engine(e), script(s), recorder(r) {}

    Engine& engine;
    ScriptRunner& script;
    Recorder* recorder = nullptr;
    /// Window events before each frame, and the present after a drawn one (none in tests).
    std::function<void()> poll, present;
    float frameTime = 1.0f / 60.0f;
    long long frames = 300;
    bool drawAlways = false;
    /// The run ends in a screenshot: its last frame is looked at.
    bool screenshotAtEnd = false;

    // ---- after run()
    long long framesRun = 0;
    bool lastFrameDrawn = false;
    /// Simulated seconds at which the run stopped.
    double endTime = 0;

    void run();
};

} // namespace fb
