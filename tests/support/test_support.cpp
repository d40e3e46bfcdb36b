/*
 * Drives an engine by hand: every input event goes into the engine's Input and is followed by one
 * frame, so simulated time moves on with input as well. A tap therefore costs two frames, and a
 * drag costs its moves plus two. Both constructors end by starting the engine, so a test can act
 * at once.
 */
#include "tests/support/engine_fixture.h"

namespace fb::test {

namespace {
// Called from the member initialiser, so the statics are cleared before m_engine is constructed;
// the constructor body would be too late.
EngineConfig resetFirst(EngineConfig c) {
    StaticReset::resetAll();
    return c;
}
} // namespace

TestEngine::TestEngine(SceneRecipe recipe, EngineConfig config) : m_engine(resetFirst(std::move(config))) {
    BuildList list;
    list.set(
        0, "Test", recipe ? std::move(recipe) : [](Scene&) {});
    m_engine.start(std::move(list), 0);
}

TestEngine::TestEngine(BuildList list, int startIndex, EngineConfig config)
    : m_engine(resetFirst(std::move(config))) {
    m_engine.start(std::move(list), startIndex);
}

void TestEngine::step() { m_engine.frame(m_frameTime); }

void TestEngine::advance(float seconds) {
    // Rounds to the nearest frame: 0.5 s at 1/60 s gives 30 frames, and less than half a frame
    // gives none.
    int frames = int(seconds / m_frameTime + 0.5f);
    for (int i = 0; i < frames; ++i)
        step();
}

void TestEngine::tap(Vec2 p) {
    press(p);
    release(p);
}

void TestEngine::press(Vec2 p, int finger) {
    m_engine.input().fingerDown(finger, p);
    step();
}

void TestEngine::move(Vec2 p, int finger) {
    m_engine.input().fingerMove(finger, p);
    step();
}

void TestEngine::release(Vec2 p, int finger) {
    m_engine.input().fingerUp(finger, p);
    step();
}

void TestEngine::drag(Vec2 from, Vec2 to, float seconds) {
    press(from);
    // At least one move, so a drag of zero seconds still reaches `to` before the release.
    int frames = std::max(1, int(seconds / m_frameTime));
    for (int i = 1; i <= frames; ++i)
        move(Vec2::lerp(from, to, float(i) / float(frames)));
    release(to);
}

void TestEngine::key(Key k) {
    m_engine.input().keyEvent(k, true);
    step();
    m_engine.input().keyEvent(k, false);
    step();
}

void TestEngine::tilt(Vec3 a) {
    m_engine.input().setAcceleration(a);
    step();
}

} // namespace fb::test
