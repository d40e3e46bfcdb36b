// Game time, sampled once at the start of every frame.
//
//  - `deltaTime()` is the scaled frame time; inside a physics step it is the
//    fixed step. Time scale 0 stops game time, waits in scaled time and physics.
//  - `time()` is scaled game time since start; `realtime()` real time since
//    start; `timeSinceLevelLoad()` scaled time since the loaded scene started.
//  - Physics advances in game time: at time scale 2 twice as many fixed steps
//    run per real second. A frame never runs more than `maximumDeltaTime`
//    worth of steps.
#pragma once

#include <cstdint>

namespace fb {

class Time {
  public:
    float deltaTime() const { return m_inPhysicsStep ? m_fixedDeltaTime : m_deltaTime; }
    float unscaledDeltaTime() const { return m_unscaledDeltaTime; }
    float smoothDeltaTime() const { return m_smoothDeltaTime; }
    float fixedDeltaTime() const { return m_fixedDeltaTime; }
    void setFixedDeltaTime(float s) { m_fixedDeltaTime = s > 0.0001f ? s : 0.0001f; }
    float timeScale() const { return m_timeScale; }
    void setTimeScale(float s) { m_timeScale = s < 0 ? 0 : s; }
    float maximumDeltaTime() const { return m_maximumDeltaTime; }
    void setMaximumDeltaTime(float s) { m_maximumDeltaTime = s; }

    double time() const { return m_time; }
    double fixedTime() const { return m_fixedTime; }
    double realtime() const { return m_realtime; }
    double timeSinceLevelLoad() const { return m_time - m_levelLoadTime; }
    int64_t frameCount() const { return m_frameCount; }
    bool inPhysicsStep() const { return m_inPhysicsStep; }

    /// Frames per second the game asks for; -1 is the platform default.
    int targetFrameRate() const { return m_targetFrameRate; }
    void setTargetFrameRate(int fps) { m_targetFrameRate = fps; }

    /// Back to the state of a fresh start (tests; the menu resets only the scale).
    void reset() { *this = Time{}; }

  private:
    friend class Engine;
    float m_deltaTime = 0, m_unscaledDeltaTime = 0, m_smoothDeltaTime = 1.0f / 60.0f;
    float m_fixedDeltaTime = 0.02f, m_timeScale = 1.0f, m_maximumDeltaTime = 1.0f / 3.0f;
    double m_time = 0, m_fixedTime = 0, m_realtime = 0, m_levelLoadTime = 0, m_physicsAccumulator = 0;
    int64_t m_frameCount = 0;
    int m_targetFrameRate = -1;
    bool m_inPhysicsStep = false;
};

} // namespace fb
