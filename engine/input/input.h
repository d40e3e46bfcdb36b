// Input state for one frame: touches, the primary pointer, keys, named axes
// and buttons, accelerometer and gyroscope.
//
// Feeding: the window feeds SDL events, the headless runner feeds its script,
// tests call the feed functions directly. Every feed lands in the next frame's
// state (`beginFrame` latches it), so a press and release inside one frame
// still count as a press.
//
// Contracts
//  - Fingers: `fingerDown/Move/Up(id, pos)`. The mouse is finger 0 when
//    `mouseActsAsTouch` (the default: the mouse is the finger on the desktop).
//  - Touches act as the primary pointer: the pointer follows the first finger
//    down; `pointerDown()` is true in the frame it went down.
//  - With `multiTouchEnabled` off only the first finger down is reported,
//    until it lifts; fingers that came down meanwhile stay ignored.
//  - Inside a physics step (`setInPhysicsStep`), the "this frame" edges report
//    what happened since the previous physics step, so a press is seen by
//    exactly one step even when several run per frame.
//  - Axes: "Horizontal" and "Vertical" (arrows and A/D, W/S, smoothed like a
//    joystick; `axisRaw` is not), "Mouse X", "Mouse Y" (pointer movement in
//    pixels times 0.1), "Mouse ScrollWheel" (wheel steps times 0.1).
//    Buttons: "Fire1" (left mouse or Ctrl), "Jump" (Space). Unknown names read 0.
#pragma once

#include "engine/math/math.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fb {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    Vec2 startPosition;
    float deltaTime = 0;
    TouchPhase phase = TouchPhase::Began;
};

enum class Key : int {
    None = 0,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    Left,
    Right,
    Up,
    Down,
    LeftShift,
    RightShift,
    LeftCtrl,
    RightCtrl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};
/// "space", "left", "a", "1", "escape", "f11" ... ; Key::None when unknown.
Key keyFromName(std::string_view name);
const char* keyName(Key key);

enum class DeviceType { Desktop, Handheld };

/// One accepted feed, as the input's listener hears it (the runner records
/// sessions with it). The mouse reaches it as finger 0 while it acts as touch.
struct InputFeed {
    enum class Kind { FingerDown, FingerMove, FingerUp, Wheel, Key, Acceleration, Shake };
    Kind kind = Kind::Shake;
    int finger = 0;
    Vec2 position;
    Key key = Key::None;
    bool down = false;
    Vec3 acceleration;
    float steps = 0;
};

class Input {
  public:
    Input();

    // ---- feeding (any time; takes effect at the next beginFrame)
    void fingerDown(int id, Vec2 pos);
    void fingerMove(int id, Vec2 pos);
    void fingerUp(int id, Vec2 pos);
    void fingerCancel(int id);
    void mouseMove(Vec2 pos);
    void mouseButton(int button, bool down, Vec2 pos);
    void mouseWheel(float steps);
    void keyEvent(Key key, bool down);
    void setAcceleration(Vec3 a);
    void setGyroAttitude(Quat q) { m_gyroAttitude = q; }
    /// Shakes add a short burst of acceleration over the next frames.
    void shake();

    // ---- frame
    void beginFrame(float unscaledDeltaTime);
    void setInPhysicsStep(bool on);
    void endPhysicsStep();

    // ---- touches
    int touchCount() const { return int(m_touchCount); }
    const Touch& touch(int i) const { return m_touches[size_t(i)]; }
    bool multiTouchEnabled = true;
    bool mouseActsAsTouch = true;

    // ---- primary pointer
    Vec2 pointerPosition() const { return m_pointer; }
    Vec2 pointerDelta() const { return m_pointerDelta; }
    bool pointerHeld() const { return m_buttons[0].held; }
    bool pointerDown() const { return pressed(m_buttons[0]); }
    bool pointerUp() const { return released(m_buttons[0]); }
    bool mouseButtonHeld(int b) const { return b >= 0 && b < 3 && m_buttons[size_t(b)].held; }
    bool mouseButtonDown(int b) const { return b >= 0 && b < 3 && pressed(m_buttons[size_t(b)]); }
    bool mouseButtonUp(int b) const { return b >= 0 && b < 3 && released(m_buttons[size_t(b)]); }
    float scrollDelta() const { return m_scroll; }

    // ---- keys
    bool key(Key k) const { return m_keys[size_t(k)].held; }
    bool keyDown(Key k) const { return pressed(m_keys[size_t(k)]); }
    bool keyUp(Key k) const { return released(m_keys[size_t(k)]); }
    bool anyKey() const;
    bool anyKeyDown() const;

    // ---- named axes and buttons
    float axis(std::string_view name) const;
    float axisRaw(std::string_view name) const;
    bool button(std::string_view name) const;
    bool buttonDown(std::string_view name) const;
    bool buttonUp(std::string_view name) const;

    // ---- sensors
    Vec3 acceleration() const { return m_acceleration + m_shakeAccel; }
    Quat gyroAttitude() const { return m_gyroAttitude; }
    bool gyroEnabled = false;
    DeviceType deviceType = DeviceType::Desktop;

    /// Hears every accepted feed as it arrives; empty: nobody listens.
    std::function<void(const InputFeed&)> listener;

    /// Clears every held state (focus loss, scene tests).
    void reset();

  private:
    struct Edge {
        bool held = false;
        bool next = false;     // state fed since the last frame
        bool downFeed = false; // a press was fed since the last frame
        bool upFeed = false;
        bool downFrame = false; // went down this frame
        bool upFrame = false;
        bool downStep = false; // went down since the last physics step
        bool upStep = false;
    };
    bool pressed(const Edge& e) const { return m_inPhysics ? e.downStep : e.downFrame; }
    bool released(const Edge& e) const { return m_inPhysics ? e.upStep : e.upFrame; }
    static void feed(Edge& e, bool down);
    static void latch(Edge& e);
    float rawAxis(std::string_view name) const;

    struct Finger {
        bool active = false, down = false, up = false, moved = false;
        bool began = false; // down fed since the last frame
        Vec2 pos, lastPos, start;
        float age = 0;
    };
    static constexpr int kMaxFingers = 10;
    std::array<Finger, kMaxFingers> m_fingers;
    std::array<Touch, kMaxFingers> m_touches;
    size_t m_touchCount = 0;
    int m_primaryFinger = -1;
    int m_soloFinger = -1; // the finger reported while multi-touch is off

    std::array<Edge, 3> m_buttons;
    std::array<Edge, size_t(Key::Count)> m_keys;
    Vec2 m_pointer, m_pointerFeed, m_pointerDelta, m_lastPointer;
    float m_scroll = 0, m_scrollFeed = 0;
    float m_hAxis = 0, m_vAxis = 0;
    Vec3 m_acceleration{0, 0, 0};
    Vec3 m_shakeAccel;
    float m_shakeTime = 0;
    Quat m_gyroAttitude;
    bool m_inPhysics = false;
};

} // namespace fb
