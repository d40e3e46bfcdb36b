// A headless engine for tests: builds a scene from a recipe, advances
// simulated time with a fixed frame time, injects input and reads the log.
//
//     TestEngine t([](Scene& s) { s.createObject("Ball").add<Bouncer>(); });
//     t.advance(0.5f);                  // half a second at 60 frames per second
//     t.tap({640, 360});
//     EXPECT_TRUE(t.logged("popped"));
//
// Every TestEngine resets the game's statics first (StaticReset::resetAll).
#pragma once

#include "engine/core/engine.h"

#include <functional>
#include <string>

namespace fb::test {

class TestEngine {
  public:
    /// An engine whose build index 0 is a scene named "Test" made by `recipe`.
    explicit TestEngine(SceneRecipe recipe = {}, EngineConfig config = {});
    /// An engine with a whole build list, starting at `startIndex`.
    TestEngine(BuildList list, int startIndex, EngineConfig config = {});

    Engine& engine() { return m_engine; }
    const Engine& engine() const { return m_engine; }
    Scene& scene() { return m_engine.scenes().active(); }
    Input& input() { return m_engine.input(); }
    Log& log() { return m_engine.log(); }

    /// One frame of `frameTime` seconds.
    void step();
    /// Frames of `frameTime` until `seconds` of real time have passed.
    void advance(float seconds);
    void setFrameTime(float seconds) { m_frameTime = seconds; }
    float frameTime() const { return m_frameTime; }

    // Input, each followed by one frame so the engine sees it.
    void tap(Vec2 screen);
    void press(Vec2 screen, int finger = 0);
    void move(Vec2 screen, int finger = 0);
    void release(Vec2 screen, int finger = 0);
    /// Presses at `from`, moves to `to` over `seconds`, releases.
    void drag(Vec2 from, Vec2 to, float seconds);
    void key(Key k);
    void tilt(Vec3 acceleration);

    bool logged(std::string_view text) const { return m_engine.log().contains(text); }
    int errors() const { return m_engine.log().count(LogLevel::Error); }
    /// Keeps expected errors off stderr.
    void muteLog() { m_engine.log().setEchoLevel(LogLevel::Off); }

    SceneObject* find(std::string_view name) { return m_engine.scenes().find(name); }

  private:
    Engine m_engine;
    float m_frameTime = 1.0f / 60.0f;
};

} // namespace fb::test
