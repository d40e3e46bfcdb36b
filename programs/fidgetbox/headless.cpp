/*
 * Runs the engine for a set number of fixed-length frames, letting the script act before each one,
 * and leaves the simulated time reached in endTime.
 */
#include "programs/fidgetbox/headless.h"

#include "engine/core/engine.h"

namespace fb {

void HeadlessLoop::run() {
    engine.setDrawOnDemand(!drawAlways);
    const double dt = frameTime;
    for (long long f = 0; f < frames; ++f) {
        // Multiplied afresh each frame, so rounding errors don't add up.
        const double now = double(f) * dt;
        if (recorder) recorder->setTime(now);
        script.beforeFrame(now);
        if (script.failed() || script.quitRequested()) {
            endTime = now;
            return;
        }
        if (poll) poll();
        if (recorder) recorder->focus(engine.hasFocus());
        const double next = double(f + 1) * dt;
        const bool last = f + 1 == frames;
        // A screenshot at the next time shows this frame, so drawing must be requested before it
        // runs.
        if (script.looksAt(next, screenshotAtEnd) || (last && screenshotAtEnd)) engine.requestDraw();
        engine.frame(frameTime);
        ++framesRun;
        lastFrameDrawn = engine.frameDrawn();
        if (lastFrameDrawn && present) present();
        if (recorder) recorder->flush();
        if (engine.quitRequested()) {
            endTime = next;
            return;
        }
    }
    endTime = double(frames) * dt;
    if (recorder) recorder->setTime(endTime);
    script.beforeFrame(endTime);
}

} // namespace fb
