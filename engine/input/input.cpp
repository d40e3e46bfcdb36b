/*
 * Collects raw finger, mouse, key and sensor events and turns them into a stable state for one
 * frame. The feed functions write pending values and tell the listener at once, while beginFrame()
 * moves pending edges, pointer and scroll into the values that queries read, then builds the touch
 * list and the smoothed axes. Press and release edges are kept twice, once for the frame and once
 * for physics, and m_inPhysics selects which copy is read. Calling endPhysicsStep() after each
 * step is what keeps the next step from seeing the same edge.
 */
#include "engine/input/input.h"

#include <cctype>

namespace fb {

namespace {
InputFeed fingerFeed(InputFeed::Kind kind, int finger, Vec2 pos) {
    InputFeed f;
    f.kind = kind;
    f.finger = finger;
    f.position = pos;
    return f;
}

// Indexed by Key, so the order must match the enum. The assertion below catches a missing entry
// but not two swapped ones.
const char* const kKeyNames[] = {
    "none",      "a",          "b",        "c",         "d",  "e",     "f",          "g",
    "h",         "i",          "j",        "k",         "l",  "m",     "n",          "o",
    "p",         "q",          "r",        "s",         "t",  "u",     "v",          "w",
    "x",         "y",          "z",        "0",         "1",  "2",     "3",          "4",
    "5",         "6",          "7",        "8",         "9",  "space", "return",     "escape",
    "backspace", "tab",        "left",     "right",     "up", "down",  "left shift", "right shift",
    "left ctrl", "right ctrl", "left alt", "right alt", "f1", "f2",    "f3",         "f4",
    "f5",        "f6",         "f7",       "f8",        "f9", "f10",   "f11",        "f12"};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == size_t(Key::Count));
} // namespace

Key keyFromName(std::string_view name) {
    std::string lower;
    // Folds case and separators, so "Left-Shift" and "left_shift" both become "left shift".
    for (char c : name)
        lower += c == '_' || c == '-' ? ' ' : char(std::tolower((unsigned char)c));
    if (lower == "enter") lower = "return";
    if (lower == "esc") lower = "escape";
    if (lower == "shift") lower = "left shift";
    if (lower == "ctrl") lower = "left ctrl";
    if (lower == "alt") lower = "left alt";
    // Starts after Key::None, which is also the result for a name that matches nothing.
    for (int i = 1; i < int(Key::Count); ++i)
        if (lower == kKeyNames[i]) return Key(i);
    return Key::None;
}

const char* keyName(Key key) {
    int i = int(key);
    return i >= 0 && i < int(Key::Count) ? kKeyNames[i] : "none";
}

Input::Input() { reset(); }

// Drops held state without producing release edges. The pointer position, the fed acceleration,
// the gyro attitude and the listener are kept.
void Input::reset() {
    for (auto& f : m_fingers)
        f = {};
    m_touchCount = 0;
    m_primaryFinger = m_soloFinger = -1;
    for (auto& b : m_buttons)
        b = {};
    for (auto& k : m_keys)
        k = {};
    m_scroll = m_scrollFeed = 0;
    m_hAxis = m_vAxis = 0;
    m_shakeAccel = {};
    m_shakeTime = 0;
    m_pointerDelta = {};
}

void Input::feed(Edge& e, bool down) {
    if (down) {
        // Only a change of state makes an edge, so repeated key-down events during a hold do not
        // count as new presses.
        if (!e.next) e.downFeed = true;
        e.next = true;
    } else {
        if (e.next) e.upFeed = true;
        e.next = false;
    }
}

void Input::latch(Edge& e) {
    e.downFrame = e.downFeed;
    e.upFrame = e.upFeed;
    // Step edges accumulate over frames in which no physics step runs, so a short press is not
    // lost before the next step.
    e.downStep |= e.downFeed;
    e.upStep |= e.upFeed;
    // After a press and release in one frame held is false, yet both frame edges are true.
    e.held = e.next;
    e.downFeed = e.upFeed = false;
}

void Input::fingerDown(int id, Vec2 pos) {
    if (id < 0 || id >= kMaxFingers) return;
    Finger& f = m_fingers[size_t(id)];
    // A second down for a finger still on the screen is ignored. One whose lift is fed but not yet
    // reported may start again, which replaces the old touch.
    if (f.active && !f.up) return;
    f = {};
    f.active = f.began = true;
    f.pos = f.lastPos = f.start = pos;
    if (listener) listener(fingerFeed(InputFeed::Kind::FingerDown, id, pos));
    // Only a finger going down while there is no primary one takes the pointer; fingers already
    // down are not promoted when the primary lifts.
    if (m_primaryFinger < 0) {
        m_primaryFinger = id;
        m_pointerFeed = pos;
        feed(m_buttons[0], true);
    }
}

void Input::fingerMove(int id, Vec2 pos) {
    if (id < 0 || id >= kMaxFingers) return;
    Finger& f = m_fingers[size_t(id)];
    if (!f.active || f.up) return;
    // Several moves in one frame collapse into the last position; the reported delta still covers
    // the whole distance.
    f.pos = pos;
    if (id == m_primaryFinger) m_pointerFeed = pos;
    if (listener) listener(fingerFeed(InputFeed::Kind::FingerMove, id, pos));
}

void Input::fingerUp(int id, Vec2 pos) {
    if (id < 0 || id >= kMaxFingers) return;
    Finger& f = m_fingers[size_t(id)];
    if (!f.active || f.up) return;
    f.pos = pos;
    // The slot stays active until beginFrame() has reported the end of the touch.
    f.up = true;
    if (listener) listener(fingerFeed(InputFeed::Kind::FingerUp, id, pos));
    if (id == m_primaryFinger) {
        m_pointerFeed = pos;
        feed(m_buttons[0], false);
        m_primaryFinger = -1;
    }
}

void Input::fingerCancel(int id) {
    if (id < 0 || id >= kMaxFingers) return;
    // Handled as a lift at the last known position, so the touch ends with the Ended phase.
    fingerUp(id, m_fingers[size_t(id)].pos);
}

void Input::mouseMove(Vec2 pos) {
    // Set before the touch path, because fingerMove() ignores a finger that is not down and
    // hovering must still move the pointer.
    m_pointerFeed = pos;
    if (mouseActsAsTouch) fingerMove(0, pos);
}

void Input::mouseButton(int button, bool down, Vec2 pos) {
    if (button < 0 || button > 2) return;
    m_pointerFeed = pos;
    // The left button goes through finger 0, which makes the touch list, the pointer and the
    // listener agree on the press.
    if (button == 0 && mouseActsAsTouch) {
        if (down)
            fingerDown(0, pos);
        else
            fingerUp(0, pos);
        return;
    }
    feed(m_buttons[size_t(button)], down);
}

void Input::mouseWheel(float steps) {
    // Steps add up until the next frame takes them.
    m_scrollFeed += steps;
    if (!listener) return;
    InputFeed f;
    f.kind = InputFeed::Kind::Wheel;
    f.steps = steps;
    listener(f);
}

void Input::keyEvent(Key key, bool down) {
    // Also keeps the array index below in range.
    if (key <= Key::None || key >= Key::Count) return;
    feed(m_keys[size_t(key)], down);
    if (!listener) return;
    InputFeed f;
    f.kind = InputFeed::Kind::Key;
    f.key = key;
    f.down = down;
    listener(f);
}

void Input::setAcceleration(Vec3 a) {
    m_acceleration = a;
    if (!listener) return;
    InputFeed f;
    f.kind = InputFeed::Kind::Acceleration;
    f.acceleration = a;
    listener(f);
}

void Input::shake() {
    m_shakeTime = 0.3f;
    if (!listener) return;
    InputFeed f;
    f.kind = InputFeed::Kind::Shake;
    listener(f);
}

void Input::beginFrame(float dt) {
    for (auto& b : m_buttons)
        latch(b);
    for (auto& k : m_keys)
        latch(k);
    // The delta needs the old pointer, so it is taken before the overwrite.
    m_pointerDelta = m_pointerFeed - m_pointer;
    m_pointer = m_pointerFeed;
    m_scroll = m_scrollFeed;
    m_scrollFeed = 0;

    // Touches: began and ended are each reported for exactly one frame.
    m_touchCount = 0;
    // Without multi-touch the one finger reported is the first one down (the
    // pointer's), kept until its end is reported; later fingers stay ignored.
    if (m_soloFinger < 0 || !m_fingers[size_t(m_soloFinger)].active) m_soloFinger = m_primaryFinger;
    for (int id = 0; id < kMaxFingers; ++id) {
        Finger& f = m_fingers[size_t(id)];
        if (!f.active) continue;
        Touch t;
        t.fingerId = id;
        t.position = f.pos;
        t.startPosition = f.start;
        t.deltaPosition = f.pos - f.lastPos;
        t.deltaTime = dt;
        // Began is tested before the lift, so a tap within one frame reports Began now and Ended
        // in the next frame.
        if (f.began) {
            t.phase = TouchPhase::Began;
            t.deltaPosition = {};
            f.began = false;
        } else if (f.up) {
            t.phase = TouchPhase::Ended;
            f.active = false;
        } else {
            t.phase = t.deltaPosition.sqrLength() > 0 ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        f.lastPos = f.pos;
        // Skipped only after the bookkeeping above, so ignored fingers still advance and free
        // their slot when lifted.
        if (!multiTouchEnabled && id != m_soloFinger) continue;
        m_touches[m_touchCount++] = t;
    }

    // Smoothed axes: move towards the raw value at 3 units/s, snapping through zero.
    auto smooth = [dt](float& v, float target) {
        // Reversing from 0.8 towards -1 restarts at 0 instead of first sliding back. Released keys
        // give target 0, which decays at the normal rate.
        if (target != 0 && sign(target) != sign(v) && v != 0) v = 0;
        v = moveTowards(v, target, 3.0f * dt);
    };
    // Reads the held keys, so it must come after they are latched. From rest, full deflection
    // takes a third of a second.
    smooth(m_hAxis, rawAxis("Horizontal"));
    smooth(m_vAxis, rawAxis("Vertical"));

    if (m_shakeTime > 0) {
        // The swing is computed from the remaining time, so it varies from frame to frame until
        // the burst runs out.
        m_shakeTime -= dt;
        float phase = m_shakeTime * 60.0f;
        m_shakeAccel = {3.0f * std::sin(phase), 2.5f * std::cos(phase * 1.3f), 0.5f};
    } else {
        m_shakeAccel = {};
    }
}

// Switches only the edge queries; held states read the same in both modes.
void Input::setInPhysicsStep(bool on) { m_inPhysics = on; }

void Input::endPhysicsStep() {
    for (auto& b : m_buttons)
        b.downStep = b.upStep = false;
    for (auto& k : m_keys)
        k.downStep = k.upStep = false;
}

bool Input::anyKey() const {
    for (auto& k : m_keys)
        if (k.held) return true;
    // The primary pointer counts as a key here; the other two mouse buttons do not.
    return m_buttons[0].held;
}

bool Input::anyKeyDown() const {
    for (auto& k : m_keys)
        if (pressed(k)) return true;
    return pressed(m_buttons[0]);
}

float Input::rawAxis(std::string_view name) const {
    // Two keys for one direction still give 1, and opposite directions cancel to 0.
    if (name == "Horizontal")
        return float(key(Key::Right) || key(Key::D)) - float(key(Key::Left) || key(Key::A));
    if (name == "Vertical") return float(key(Key::Up) || key(Key::W)) - float(key(Key::Down) || key(Key::S));
    return 0;
}

float Input::axis(std::string_view name) const {
    if (name == "Horizontal") return m_hAxis;
    if (name == "Vertical") return m_vAxis;
    // The mouse axes have no smoothed form, so they and unknown names take the raw value.
    return axisRaw(name);
}

float Input::axisRaw(std::string_view name) const {
    // A pointer movement of 20 pixels reads as 2.
    if (name == "Mouse X") return m_pointerDelta.x * 0.1f;
    if (name == "Mouse Y") return m_pointerDelta.y * 0.1f;
    if (name == "Mouse ScrollWheel") return m_scroll * 0.1f;
    return rawAxis(name);
}

bool Input::button(std::string_view name) const {
    if (name == "Fire1") return m_buttons[0].held || key(Key::LeftCtrl);
    if (name == "Jump") return key(Key::Space);
    return false;
}

bool Input::buttonDown(std::string_view name) const {
    // An edge from either source is enough, even while the other is held.
    if (name == "Fire1") return pointerDown() || keyDown(Key::LeftCtrl);
    if (name == "Jump") return keyDown(Key::Space);
    return false;
}

bool Input::buttonUp(std::string_view name) const {
    if (name == "Fire1") return pointerUp() || keyUp(Key::LeftCtrl);
    if (name == "Jump") return keyUp(Key::Space);
    return false;
}

} // namespace fb
